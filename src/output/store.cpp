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

#include <optional>

#include "output/block.h"
#include "platform/cp437.h"
#include "platform/config_file.h"
#include "platform/escape.h"
#include "platform/fatal.h"
#include "platform/file_handle.h"
#include "platform/lock.h"
#include "platform/names.h"
#include "platform/permissions.h"
#include "platform/places.h"
#include "platform/posix_io.h"
#include "platform/replace.h"
#include "platform/shell.h"
#include "platform/terminal.h"

namespace yarchrn {

namespace {

constexpr long kChannel = 1;
const char kWhere[] = "StoreNewsBlock";

[[noreturn]] void Stop(const Problem& problem, const char* where, const std::string& step) {
  const std::string why = problem.reason.empty() ? step : step + ": " + problem.reason;
  Fatal(problem.message, where, {problem.file, why});
}

// Runs a command on which the news depends: a failure ends the run, naming
// the file the command could not read or write.
void RunOrStop(const Command& command, Console& console, const CommandFiles& files) {
  const Problem problem = RunCommand(command, console, files);
  if (!problem.Ok()) {
    const bool shown = !problem.file.empty() && problem.file.front() == '/';
    Fatal(problem.message, kWhere, {shown || problem.file.empty() ? problem.file : ShownPath(problem.file), problem.reason});
  }
}

// A left-over temporary file is in the way, nothing more: its deletion is
// not looked at. The temporaries go by their exact names.
void DeleteIfPresent(const Text& name, Console& console) {
  struct stat info{};
  if (fstatat(AT_FDCWD, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode)) {
    RunCommand(Command::ScratchDelete(name, "Del " + name + " >nul"), console);
  }
}

// A temporary of the run is deleted only while it is still the run's file.
void DeleteOwn(const Text& name, int fd, Console& console) {
  struct stat named{}, own{};
  if (fstatat(AT_FDCWD, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &own) == 0 && SameInode(named, own)) {
    RunCommand(Command::ScratchDelete(name, "Del " + name + " >nul"), console, CommandFiles{.sources = {fd}});
  }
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
  const std::string line = Escaped("yarchrn: " + note) + "\n";
  WriteAll(STDERR_FILENO, line.data(), line.size());
}

// The directories a run writes in: the current one, and the news file's,
// where the new news file is made (not for the null device, which is
// written in place).
std::vector<LockPlace> PlacesFor(int here, const WalkedPath& news) {
  std::vector<LockPlace> places = {{here, AbsolutePath(".")}};
  if (!news.Exists() || !IsNullDevice(news.Info())) places.push_back({news.Directory(), news.DirectoryPath()});
  return places;
}

LockRules RulesFor(const WalkedPath& news, Console& console) {
  const auto say = [&console](const std::string& note) { Say(console, note); };
  return LockRules{.news = &news, .onWait = say, .onRemoved = say};
}

int CurrentDirectory() {
  const int fd = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fatal(ErrorMessage(errno, false), "StoreNewsBlock", {AbsolutePath("."), "while opening the current directory"});
  return fd;
}

// The news file walked and checked; fatal, with the reason, when it may not
// be replaced.
WalkedPath CheckedNews(const Settings& settings) {
  const Text& newsFile = settings.NewsFile;
  const std::string step = "while checking that the news file " + ShownPath(newsFile) + " can be written";
  if (TrimBlanks(newsFile).empty()) {
    Fatal("Bad file name", "CheckStorePlaces",
          {"", "while checking the news file: the configuration names no news file: write its path on the line after the two "
               "numbers, or give -N"});
  }
  WalkedPath news;
  if (const Problem problem = FindTarget(newsFile, &news); !problem.Ok()) Stop(problem, "CheckStorePlaces", step);
  // The run deletes its temporary files once the news is installed: a news
  // file by one of their names would be deleted with them, however it was
  // reached.
  struct stat here{};
  if (stat(".", &here) == 0 && SameInode(here, news.DirectoryInfo())) {
    for (const Text& temporary : {kOldNewsCopy, kNewBlock}) {
      if (SameText(UpperCase(news.Name()), UpperCase(temporary))) {
        Fatal("News file may not be named " + temporary, "CheckStorePlaces", {news.Path(), "while checking the news file"});
      }
    }
  }
  if (const Problem problem = ReplaceProblem(news); !problem.Ok()) Stop(problem, "CheckStorePlaces", step);
  // -D writes the block alone; otherwise the old news is read into the new.
  const unsigned use = settings.ReplaceOldNews ? kWritesIt : kWritesIt | kReadsIt;
  if (const Problem problem = ChoiceProblem(settings.NewsChoosers, news, use); !problem.Ok()) {
    Stop(problem, "CheckStorePlaces", step);
  }
  return news;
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

// The typed news, kept where -F takes it when the run cannot install it.
std::string KeepTypedNews(const RunState& run) {
  std::string text = TextToUtf8(TrimBlanks(run.NewsTitle)) + "\r\n";
  for (int line = 1; line <= kGridLastRow - kGridFirstRow + 1; ++line) {
    Text row = run.NewsLines[line];
    row.erase(row.find_last_not_of(' ') + 1);
    text += TextToUtf8(row) + "\r\n";
  }
  for (int n = 1; n < 1000; ++n) {
    const std::string name = n == 1 ? "yarchrn-typed-news.txt" : "yarchrn-typed-news-" + std::to_string(n) + ".txt";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return {};
    const bool written = WriteAll(fd, text.data(), text.size());
    if (close(fd) != 0 || !written) return {};
    return AbsolutePath(name);
  }
  return {};
}

[[noreturn]] void GiveUp(const RunState& run, BlockVariant variant, const WalkedPath& news, int seconds) {
  std::string step = "another run still stores news in " + news.DirectoryPath() + " after " + std::to_string(seconds) +
                     " s; the old news is kept";
  if (variant == BlockVariant::Editor) {
    const std::string kept = KeepTypedNews(run);
    step += kept.empty() ? "; the typed news could not be kept" : "; the typed news is kept in " + kept + ": run again with -F" + kept;
  }
  Fatal("Permission denied", kWhere, {news.Path(), step});
}

}  // namespace

void CheckStorePlaces(Platform& platform, const Settings& settings) {
  const FileHandle here(CurrentDirectory());
  if (const Problem problem = DirectoryWriteProblem(here.Get()); !problem.Ok()) {
    Fatal(problem.message, "CheckStorePlaces",
          {AbsolutePath("."), "while checking that the current directory can take " + kOldNewsCopy + " and " + kNewBlock});
  }
  CheckTemporaryNames(here.Get());
  const WalkedPath news = CheckedNews(settings);
  // Tried once, so that the sysop hears of another run before composing;
  // again after a lock file was removed as no run's, so that whatever
  // stands in the next directory is seen now too.
  DirectoryLock lock(PlacesFor(here.Get(), news));
  LockTaken taken = LockTaken::StartOver;
  for (int start = 1; start <= kMostLockStarts && taken == LockTaken::StartOver; ++start) {
    taken = lock.Take(RulesFor(news, platform.console), 0);
  }
  if (taken == LockTaken::Busy) {
    Say(platform.console, "another run is storing news in " + lock.HeldElsewhere() + " now: this run will wait for it");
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

  // Locked by the directory the walk ends in, so that runs that reach one
  // news file by different names take turns; walked again under the lock,
  // and started over when that is another directory by now, or when a lock
  // file was removed as no run's.
  WalkedPath news = CheckedNews(run.settings);
  std::optional<DirectoryLock> lock;
  for (int start = 1;; ++start) {
    lock.emplace(PlacesFor(here.Get(), news));
    const int seconds = LockWaitSeconds();
    const LockTaken taken = lock->Take(RulesFor(news, console), seconds);
    if (taken == LockTaken::Busy) GiveUp(run, variant, news, seconds);
    if (taken == LockTaken::All) {
      WalkedPath again = CheckedNews(run.settings);
      const bool same = SameInode(again.DirectoryInfo(), news.DirectoryInfo());
      news = std::move(again);
      if (same) break;
    }
    lock.reset();
    if (start == kMostLockStarts) {
      Fatal("Path/File access error", kWhere,
            {news.Path(), taken == LockTaken::All
                              ? "while locking the news file's directory: the news file's name kept leading to other directories"
                              : "while locking the news file's directory: lock files that no run could hold kept appearing"});
    }
  }
  CheckTemporaryNames(here.Get());
  for (const LockPlace& place : PlacesFor(here.Get(), news)) RemoveStaleTemporaries(place.directory);

  // The old news is opened here, under the lock, once.
  FileHandle oldNews(news.Exists() && S_ISREG(news.Info().st_mode) ? news.Open(O_RDONLY | O_NONBLOCK) : -1);
  if (news.Exists() && S_ISREG(news.Info().st_mode) && oldNews.Get() < 0) {
    Fatal(ReadingMessage(errno, news.Path()), kWhere, {news.Path(), "while opening the old news"});
  }
  // With -D the old news is not saved: the install below replaces it by the
  // block alone, in its one atomic step.
  const bool hasOldNews = !run.settings.ReplaceOldNews && oldNews.Get() >= 0;
  // Left by an interrupted run; never joined, as it would bring back news
  // that is no longer there (deleted with -D, say).
  DeleteIfPresent(kOldNewsCopy, console);
  struct stat oldInfo{};
  if (oldNews.Get() >= 0 && fstat(oldNews.Get(), &oldInfo) == 0 && oldInfo.st_nlink > 1) {
    run.InstallNotes.push_back("the news file " + news.Path() + " has " + std::to_string(oldInfo.st_nlink - 1) +
                               " other name(s) (hard links), which keep the old news: only " + news.Path() +
                               " gets the new block (a symbolic link would give every name the new news)");
  }
  FileHandle saved;
  if (hasOldNews) {
    const Command save = Command::ScratchCopy({newsFile}, kOldNewsCopy, "copy " + newsFile + " " + kOldNewsCopy + " >nul");
    CheckCommandText(save);
    if (SavedAsLink(news, oldNews.Get(), hereInfo) && LinkUnderName(oldNews.Get(), here.Get(), kOldNewsCopy)) {
      saved.Reset(fcntl(oldNews.Get(), F_DUPFD_CLOEXEC, 0));
      if (saved.Get() < 0) Fatal(ErrorMessage(errno, false), kWhere, {AbsolutePath(kOldNewsCopy), "while keeping the saved old news"});
    } else {
      const FatalStep saving("while saving the old news to " + kOldNewsCopy);
      int made = -1;
      RunOrStop(save, console, CommandFiles{.sources = {oldNews.Get()}, .made = &made});
      saved.Reset(made);
    }
  }

  console.SetColours(15, 0);
  DeleteIfPresent(kNewBlock, console);
  FileHandle block;
  {
    const FatalStep writing("while writing the new block to " + kNewBlock, AbsolutePath(kNewBlock));
    ShowBeforeStep();
    block = platform.files.OpenScratchOutput(kNewBlock, kChannel);
    if (import) {
      WriteImportBlock(platform, run, kChannel);
    } else {
      WriteEditorBlock(platform, run, kChannel);
    }
    platform.files.CloseFile(kChannel);
  }

  if (import) console.MoveCursor(5, 1);
  console.SetColours(0, 0);
  // Whether to join depends on the save alone, not on what "Nws.Tmp" looks
  // like now. On failure "Nws.Tmp" stays, a second copy of the old news.
  const FatalStep installing("while writing the news file " + news.Path());
  CommandFiles files{.sources = {block.Get()}, .destination = &news, .destinationFile = oldNews.Get()};
  if (hasOldNews) {
    files.sources.push_back(saved.Get());
    RunOrStop(Command::Copy({kNewBlock, kOldNewsCopy}, newsFile,
                            "Copy " + kNewBlock + " + " + kOldNewsCopy + " " + newsFile + " >nul"),
              console, files);
  } else {
    RunOrStop(Command::Copy({kNewBlock}, newsFile, "Copy " + kNewBlock + " " + newsFile + " >nul"), console, files);
  }

  // The news is installed; a temporary file that cannot be deleted is left.
  if (saved.Get() >= 0) DeleteOwn(kOldNewsCopy, saved.Get(), console);
  DeleteOwn(kNewBlock, block.Get(), console);
  lock.reset();
  console.SetColours(7, 0);
  if (import) console.MoveCursor(6, 1);
  EndRun(0);
}

}  // namespace yarchrn
