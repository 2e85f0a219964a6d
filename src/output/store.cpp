// Installing the block in front of the old news. Under the lock of both
// directories, the old news is opened once and used through that one
// descriptor: saved as "Nws.Tmp" (a second name of the same file where that
// shows nobody anything new, else a copy only the runner may read), joined
// behind the block that went to "Nws2.Tmp", and replaced atomically with
// what it had (owner, group, mode, ACL, attributes). At every moment the
// news file holds its old bytes or the complete new content. With -D the
// block alone replaces it, in the same one step. Whatever fails on the way
// stops the run with the old news intact.
#include "output/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "output/block.h"
#include "platform/codes/cp437.h"
#include "platform/files/config_file.h"
#include "platform/codes/escape.h"
#include "platform/run/fatal.h"
#include "platform/files/file_handle.h"
#include "platform/files/lock.h"
#include "platform/files/command_step.h"
#include "platform/files/file_copy.h"
#include "platform/files/locked_update.h"
#include "platform/files/names.h"
#include "platform/files/permissions.h"
#include "platform/files/places.h"
#include "platform/files/posix_io.h"
#include "platform/files/replace.h"
#include "platform/files/text_guess.h"
#include "platform/terminal/terminal.h"

namespace yarchrn {

namespace {

constexpr long kChannel = 1;
const char kWhere[] = "StoreNewsBlock";

[[noreturn]] void Stop(const Problem& problem, const char* where, const std::string& step) {
  const std::string why = problem.reason.empty() ? step : step + ": " + problem.reason;
  Fatal(problem.message, where, {problem.file, why});
}

// A step on which the news depends: a failure ends the run, naming the
// file the step could not read or write.
void StopIfFailed(const Problem& problem) {
  if (!problem.Ok()) Fatal(problem.message, kWhere, {problem.file, problem.reason});
}

// The screen around a command's step: up to date before it, and as the
// interpreter leaves it after.
StepScreen ScreenOf(Console& console) {
  return {.before = ShowBeforeStep, .after = [&console] { console.AfterCommand(); }};
}

// A left-over temporary file is in the way, nothing more: its deletion is
// not looked at. The temporaries go by their exact names; one of the run's
// own (own >= 0) only while the name is still that file.
void DeleteTemporary(const Text& name, Console& console, int own = -1) {
  struct stat info{};
  if (fstatat(AT_FDCWD, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode)) return;
  StopIfFailed(CommandStep("Del " + name + " >nul", [&]() -> Problem {
    RemoveScratch(AT_FDCWD, name, own);
    return {};
  }, ScreenOf(console)));
}

// A note for the sysop while the run goes on: on the screen when one is
// shown, else on standard error (a cron mail).
// The note quotes paths: what a terminal would act on is shown escaped.
void Say(Console& console, const std::string& note) {
  if (ScreenIsShown()) {
    console.MoveCursor(25, 1);
    console.SetColours(14, 0);
    console.PrintText(LeftPart(Escaped(note), Console::kColumns - 1));
    ShowBeforeStep();
    return;
  }
  const std::string line = ReportLine("yarchrn", note);
  WriteAll(STDERR_FILENO, line.data(), line.size());
}

int CurrentDirectory() {
  const int fd = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fatal(ErrorMessage(errno, false), "StoreNewsBlock", {AbsolutePath("."), "while opening the current directory"});
  return fd;
}

std::string CheckStep(const Settings& settings) {
  return "while checking that the news file " + ShownPath(settings.NewsFile) + " can be written";
}

// The install's replacement: the news file, and the current directory,
// where the temporaries are made. A news file may not be named like a
// temporary where the run makes them: it would be deleted with them,
// however it was reached.
UpdatePolicy InstallPolicy(const Settings& settings, int here, Console& console, std::vector<std::string>* notes, int seconds) {
  if (TrimBlanks(settings.NewsFile).empty()) {
    Fatal("Bad file name", "CheckStorePlaces",
          {"", "while checking the news file: the configuration names no news file: write its path on the line after the two "
               "numbers, or give -N"});
  }
  const auto say = [&console](const std::string& note) { Say(console, note); };
  return UpdatePolicy{
      .targets = {{.name = settings.NewsFile,
                   .what = "the news file",
                   .oldContent = "the old news",
                   .choosers = &settings.NewsChoosers,
                   // -D writes the block alone; otherwise the old news is read into the new.
                   .use = settings.ReplaceOldNews ? unsigned{kWritesIt} : unsigned{kWritesIt | kReadsIt},
                   .nullDeviceInPlace = true}},
      .alsoLock = {{here, AbsolutePath(".")}},
      .waitSeconds = seconds,
      .othersDo = "storing news",
      .check = [](size_t, const WalkedPath& news) -> Problem {
        struct stat current{};
        if (stat(".", &current) != 0 || !SameInode(current, news.DirectoryInfo())) return {};
        for (const Text& temporary : {kOldNewsCopy, kNewBlock}) {
          if (SameText(UpperCase(news.Name()), UpperCase(temporary))) {
            Fatal("News file may not be named " + temporary, "CheckStorePlaces", {news.Path(), "while checking the news file"});
          }
        }
        return {};
      },
      .onWait = say,
      .onRemoved = say,
      .onNote = [notes](const std::string& note) {
        if (notes != nullptr) notes->push_back(note);
      },
      .pause = PauseUnlessSignalled};
}

// What Hold came to, unless the news is held: fatal, with the old news
// intact.
void StopUnlessHeld(const HoldResult& held, const LockedUpdate& update, const Settings& settings) {
  switch (held.end) {
    case HoldEnd::Held:
    case HoldEnd::Busy:
      return;
    case HoldEnd::Refused:
      Stop(held.problem, "CheckStorePlaces", CheckStep(settings));
    case HoldEnd::Unusable:
      StopIfFailed(held.problem);
      return;
    case HoldEnd::KeptMoving:
      Fatal("Path/File access error", kWhere,
            {update.Walked(0).Path(), "while locking the news file's directory: the news file's name kept leading to other directories"});
    case HoldEnd::KeptPlanted:
      Fatal("Path/File access error", kWhere,
            {update.Walked(0).Path(), "while locking the news file's directory: lock files that no run could hold kept appearing"});
  }
}

void CheckTemporaryNames(int here) {
  for (const Text& temporary : {kOldNewsCopy, kNewBlock}) {
    if (const Problem problem = FreshNameProblem(here, temporary, AbsolutePath(temporary)); !problem.Ok()) {
      Stop(problem, "CheckStorePlaces", "while checking that the current directory can take " + temporary);
    }
  }
}

// The old news may be saved as a second name of the news file itself when
// that shows nobody anything the news file does not: in the news file's
// own directory, or when only its owner has any access to it; and one file
// system must hold both names.
bool SavedAsLink(const WalkedPath& news, int oldNews, const struct stat& here) {
  struct stat info{};
  if (fstat(oldNews, &info) != 0 || info.st_dev != here.st_dev) return false;
  if (SameInode(here, news.DirectoryInfo())) return true;
  return (info.st_mode & 077) == 0 && !ReadAccessAcl(oldNews);
}

[[noreturn]] void GiveUp(const WalkedPath& news, int seconds) {
  // main keeps what was typed, and the report then says where.
  Fatal("Permission denied", kWhere,
        {news.Path(), "another run still stores news in " + news.DirectoryPath() + " after " + std::to_string(seconds) +
                          " s; the old news is kept"});
}

// The sysop typed news in the form (a title, or a character in a line)
// that the run has not installed; never with -F, whose text is a file.
bool NewsWasTyped(const RunState& run) {
  if (run.settings.ImportFromFile || run.NewsInstalled) return false;
  if (!TrimBlanks(run.NewsTitle).empty()) return true;
  for (int row = kGridFirstRow; row <= kGridLastRow; ++row) {
    for (int column = kGridFirstColumn; column <= kGridLastColumn; ++column) {
      if (run.EditGrid[row][column] != ' ') return true;
    }
  }
  return false;
}

}  // namespace

KeptNews KeepTypedNews(const RunState& run) {
  if (!NewsWasTyped(run)) return {};
  // The title, then the grid's rows as typed (after saving, NewsLines holds
  // the same), blanks at the end cut off.
  std::string text = TextToUtf8(TrimBlanks(run.NewsTitle)) + "\r\n";
  for (int row = kGridFirstRow; row <= kGridLastRow; ++row) {
    Text line(run.EditGrid[row].begin() + kGridFirstColumn, run.EditGrid[row].begin() + kGridLastColumn + 1);
    line.erase(line.find_last_not_of(' ') + 1);
    text += TextToUtf8(line) + "\r\n";
  }
  std::vector<std::string> places = {".", DirectoryOf(run.settings.NewsFile)};
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') places.emplace_back(home);
  std::vector<struct stat> tried;
  for (const std::string& place : places) {
    const FileHandle directory(open(place.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat info{};
    if (directory.Get() < 0 || fstat(directory.Get(), &info) != 0) continue;
    if (std::any_of(tried.begin(), tried.end(), [&](const struct stat& seen) { return SameInode(seen, info); })) continue;
    tried.push_back(info);
    for (int n = 1; n < 1000; ++n) {
      const std::string name = n == 1 ? "yarchrn-typed-news.txt" : "yarchrn-typed-news-" + std::to_string(n) + ".txt";
      const int fd = MakeNewFile(directory.Get(), name);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) break;
      // On a full disk the write, or only the flush, fails: the next place.
      const bool written = WriteAll(fd, text.data(), text.size()) && fsync(fd) == 0;
      if (!written) RemoveScratch(directory.Get(), name, fd);
      close(fd);
      if (!written) break;
      const std::string path = AbsolutePath(place);
      return {.typed = true, .file = path.back() == '/' ? path + name : path + "/" + name};
    }
  }
  return {.typed = true, .file = {}};
}

std::string KeptNewsNote(const KeptNews& kept) {
  if (kept.file.empty()) return "the typed news could not be kept";
  return "the typed news is kept in " + kept.file + ": run again with -F" + kept.file;
}

void CheckStorePlaces(Platform& platform, const Settings& settings) {
  const FileHandle here(CurrentDirectory());
  if (const Problem problem = DirectoryWriteProblem(here.Get()); !problem.Ok()) {
    Fatal(problem.message, "CheckStorePlaces",
          {AbsolutePath("."), "while checking that the current directory can take " + kOldNewsCopy + " and " + kNewBlock});
  }
  CheckTemporaryNames(here.Get());
  // The lock tried once, so that the sysop hears of another run before
  // composing; after a lock file was removed as no run's, again, so that
  // whatever stands in the next directory is seen now too.
  LockedUpdate update(InstallPolicy(settings, here.Get(), platform.console, nullptr, 0));
  const HoldResult held = update.Hold();
  StopUnlessHeld(held, update, settings);
  if (held.end == HoldEnd::Busy) {
    Say(platform.console, "another run is storing news in " + held.busy + " now: this run will wait for it");
  }
}

void StoreNewsBlock(Platform& platform, RunState& run, BlockVariant variant) {
  Console& console = platform.console;
  const Text& newsFile = run.settings.NewsFile;
  const bool import = variant == BlockVariant::Import;

  if (!import) console.ClearScreen();
  console.SetColours(0, 0);
  const FileHandle here(CurrentDirectory());
  struct stat hereInfo{};
  fstat(here.Get(), &hereInfo);

  // Walked, locked, walked again and checked; the old news opened under
  // the lock, once (locked_update.h).
  const int seconds = LockWaitSeconds();
  LockedUpdate update(InstallPolicy(run.settings, here.Get(), console, &run.InstallNotes, seconds));
  const HoldResult held = update.Hold();
  if (held.end == HoldEnd::Refused && held.refusal == ReadRefusal::Unopened) {
    Fatal(held.problem.message, kWhere, {held.problem.file, "while opening the old news"});
  }
  StopUnlessHeld(held, update, run.settings);
  if (held.end == HoldEnd::Busy) GiveUp(update.Walked(0), seconds);
  const WalkedPath& news = update.Walked(0);
  CheckTemporaryNames(here.Get());

  const int oldNews = update.Old(0);
  // With -D the old news is not saved: the install below replaces it by the
  // block alone, in its one atomic step.
  const bool hasOldNews = !run.settings.ReplaceOldNews && oldNews >= 0;
  // Left by an interrupted run; never joined, as it would bring back news
  // that is no longer there (deleted with -D, say).
  DeleteTemporary(kOldNewsCopy, console);
  FileHandle saved;
  if (hasOldNews) {
    const FatalStep saving("while saving the old news to " + kOldNewsCopy);
    StopIfFailed(CommandStep("copy " + newsFile + " " + kOldNewsCopy + " >nul", [&]() -> Problem {
      if (SavedAsLink(news, oldNews, hereInfo) && LinkUnderName(oldNews, here.Get(), kOldNewsCopy)) {
        saved.Reset(fcntl(oldNews, F_DUPFD_CLOEXEC, 0));
        if (saved.Get() < 0) Fatal(ErrorMessage(errno, false), kWhere, {AbsolutePath(kOldNewsCopy), "while keeping the saved old news"});
        return {};
      }
      int made = -1;
      lseek(oldNews, 0, SEEK_SET);
      Problem problem = ReplaceScratch(here.Get(), kOldNewsCopy, AbsolutePath(kOldNewsCopy),
                                       [oldNews](int fd) { return CopyBytes(oldNews, fd, false, ShowWhileWorking); }, &made);
      saved.Reset(made);
      if (!problem.Ok() && problem.file.empty()) problem.file = AbsolutePath(kOldNewsCopy);
      return problem;
    }, ScreenOf(console)));
  }

  // A news file in UTF-8 stays in UTF-8: the block is written so, after
  // the old news's byte-order mark, and the old news joined after its mark.
  TextGuess oldText;
  if (hasOldNews) {
    if (Problem problem = GuessFileText(saved.Get(), 0, &oldText); !problem.Ok()) {
      Fatal(problem.message, kWhere, {AbsolutePath(kOldNewsCopy), "while reading the saved old news"});
    }
  }

  console.SetColours(15, 0);
  DeleteTemporary(kNewBlock, console);
  FileHandle block;
  {
    const FatalStep writing("while writing the new block to " + kNewBlock, AbsolutePath(kNewBlock));
    ShowBeforeStep();
    block = platform.files.OpenScratchOutput(kNewBlock, kChannel);
    WriteBlockFor(platform, run, kChannel, import ? BlockLayout::TextFile : BlockLayout::Editor, oldText);
    platform.files.CloseFile(kChannel);
  }

  if (import) console.MoveCursor(5, 1);
  console.SetColours(0, 0);
  // Whether to join depends on the save alone, not on what "Nws.Tmp" looks
  // like now. On failure "Nws.Tmp" stays, a second copy of the old news.
  const FatalStep installing("while writing the news file " + news.Path());
  const Text install = hasOldNews ? "Copy " + kNewBlock + " + " + kOldNewsCopy + " " + newsFile + " >nul"
                                  : "Copy " + kNewBlock + " " + newsFile + " >nul";
  // The null device is written in place and never flushed.
  const bool writeback = !news.Exists() || S_ISREG(news.Info().st_mode);
  StopIfFailed(CommandStep(install, [&] {
    return update.Commit(0, [&](int fd) {
      // The run's own descriptors have been written and read before.
      lseek(block.Get(), 0, SEEK_SET);
      if (!hasOldNews) return CopyBytes(block.Get(), fd, writeback, ShowWhileWorking);
      lseek(saved.Get(), 0, SEEK_SET);
      const off_t pastMark = oldText.mark ? static_cast<off_t>(kByteOrderMark.size()) : 0;
      return JoinText({block.Get(), {saved.Get(), pastMark}}, fd, writeback, ShowWhileWorking);
    });
  }, ScreenOf(console)));
  run.NewsInstalled = true;

  // The news is installed; a temporary file that cannot be deleted is left.
  if (saved.Get() >= 0) DeleteTemporary(kOldNewsCopy, console, saved.Get());
  DeleteTemporary(kNewBlock, console, block.Get());
  update.Release();
  console.SetColours(7, 0);
  if (import) console.MoveCursor(6, 1);
  EndRun(0);
}

}  // namespace yarchrn
