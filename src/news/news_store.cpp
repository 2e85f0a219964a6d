// Every call on the lock and on the replacement goes through the install's
// one replacement under the lock (locked_update.h), so that yarchrn-news
// keeps the install's guarantees as the install's own code gives them; the
// reports are worded here, for a sysop at a shell.
#include "news/news_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "news/news_error.h"
#include "news/shown_text.h"
#include "platform/run/fatal.h"
#include "platform/files/file_access.h"
#include "platform/files/file_copy.h"
#include "platform/files/locked_update.h"
#include "platform/files/names.h"
#include "platform/files/open_to_read.h"
#include "platform/files/permissions.h"
#include "platform/files/places.h"
#include "platform/files/posix_io.h"
#include "platform/files/text_guess.h"
#include "platform/codes/cp437.h"

namespace yarchrn {

namespace {

[[noreturn]] void NotChanged(const std::string& message) { throw NewsError{kNotChanged, message}; }

// A problem of the walk or of the replacement's checks, as one line: the
// file, the system's message, and why and the way out where it says.
[[noreturn]] void Refused(const std::string& shown, const Problem& problem) {
  const std::string file = problem.file.empty() ? shown : problem.file;
  NotChanged(file + ": " + problem.message + (problem.reason.empty() ? "" : ": " + problem.reason));
}

// A file of the wrong kind, or missing, in the tool's words; other
// refusals as the problem has them.
[[noreturn]] void RefusedAs(const std::string& what, ReadRefusal refusal, const Problem& problem) {
  const std::string shown = problem.file;
  switch (refusal) {
    case ReadRefusal::Missing:
      NotChanged("cannot open the " + what + " " + shown + ": no such file (check its name)");
    case ReadRefusal::Directory:
      NotChanged(shown + " is a directory; name the " + what + " in it");
    case ReadRefusal::NotAFile:
      NotChanged(shown + " is not a regular file; name the " + what + " itself");
    case ReadRefusal::Unopened:
      NotChanged("cannot open the " + what + " " + shown + ": " + problem.message + " (run as a user who may read it)");
    default:
      Refused(shown, problem);
  }
}

// The replacement's policy for the tool: waits as yarchrn waits, says so,
// and tells of other names.
UpdatePolicy PolicyOf(std::vector<UpdateTarget> targets) {
  return UpdatePolicy{.targets = std::move(targets),
                      .waitSeconds = LockWaitSeconds(),
                      .othersDo = "storing news",
                      .onWait = NewsNote,
                      .onRemoved = NewsNote,
                      .onNote = NewsNote};
}

// Holds the lock, or ends the tool with nothing changed.
void HoldOrStop(LockedUpdate& update, const std::vector<std::string>& whats) {
  const HoldResult held = update.Hold();
  const auto directory = [&update] { return update.Walked(0).DirectoryPath(); };
  switch (held.end) {
    case HoldEnd::Held:
      return;
    case HoldEnd::Refused:
      RefusedAs(whats[held.target], held.refusal, held.problem);
    case HoldEnd::Unusable:
      NotChanged("cannot lock the " + whats[0] + "'s directory " + directory() + ": " + ReportOf(held.problem));
    case HoldEnd::Busy:
      NotChanged("another run still stores news in " + held.busy + " after " + std::to_string(LockWaitSeconds()) +
                 " s; nothing was changed, try again later");
    case HoldEnd::KeptMoving:
      NotChanged("cannot lock the " + whats[0] + "'s directory " + directory() +
                 ": its name kept leading to other directories; nothing was changed");
    case HoldEnd::KeptPlanted:
      NotChanged("cannot lock the " + whats[0] + "'s directory " + directory() +
                 ": lock files that no run could hold kept appearing; nothing was changed");
  }
}

// For the sysop at a terminal: the archive shows its entries to whoever may
// read it, which may be more users than may read the news they came from.
// The mode is the sysop's to choose; nothing is refused.
std::string ArchiveReadersNote(const LockedUpdate& update, const OpenFile& news) {
  const struct stat& archiveInfo = update.OldInfo(1);
  const std::string archiveShown = update.Walked(1).Path();
  const std::vector<uid_t> beyond = ReadersBeyond(FileAccess(update.Walked(1)), FileAccess(update.Walked(0)));
  if (beyond.empty()) return {};
  constexpr size_t kNamed = 5;
  std::string who;
  for (size_t i = 0; i < beyond.size() && i < kNamed; ++i) {
    who += (i == 0 ? "" : i + 1 == beyond.size() ? " and " : ", ") + UserName(beyond[i]);
  }
  if (beyond.size() > kNamed) who += " and " + std::to_string(beyond.size() - kNamed) + " more";
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(news.info.st_mode & 07777));
  const bool modeAlone = archiveInfo.st_uid == news.info.st_uid && archiveInfo.st_gid == news.info.st_gid &&
                         !ReadAccessAcl(update.Old(1)) && !ReadAccessAcl(news.fd);
  return "the archive " + archiveShown + " may be read by " + who + ", who may not read the news file " + news.shown +
         ": chmod " + mode + " " + archiveShown + " gives it the news file's mode" +
         (modeAlone ? "" : " (its owner, group or ACL differ from the news file's as well)");
}

Problem WriteCtrlZ(int fd) { return WriteAll(fd, &kCtrlZ, 1) ? Problem{} : Problem{ErrorMessage(errno, true)}; }

Problem WriteMark(int fd) {
  return WriteAll(fd, kByteOrderMark.data(), kByteOrderMark.size()) ? Problem{} : Problem{ErrorMessage(errno, true)};
}

// length bytes of from at offset, written in another encoding a piece at a
// time: code page 437 as UTF-8, or UTF-8 as code page 437 (a character it
// lacks as "?"); as they stand when both are one.
Problem CopyRangeAs(int from, off_t offset, off_t length, int to, bool fromUtf8, bool toUtf8) {
  if (fromUtf8 == toUtf8) return CopyRange(from, offset, length, to);
  if (toUtf8) {
    return CopyRangeConverted(from, offset, length, to,
                              [](std::string_view piece, bool, std::string& out) { out = HighGlyphsToUtf8(piece); });
  }
  std::string carry;
  return CopyRangeConverted(from, offset, length, to, [&carry](std::string_view piece, bool last, std::string& out) {
    carry += piece;
    // A character cut off by the piece's end waits for the rest.
    const size_t whole = last ? carry.size() : WholeUtf8Length(carry);
    long replaced = 0;
    out = Utf8ToCp437(std::string_view(carry).substr(0, whole), &replaced);
    carry.erase(0, whole);
  });
}

}  // namespace

OpenFile::~OpenFile() {
  if (fd >= 0) close(fd);
}

std::unique_ptr<OpenFile> OpenNews(const ChosenNews& news) {
  WalkedPath walked;
  if (const Problem problem = FindTarget(news.name, &walked); !problem.Ok()) Refused(ShownPath(news.name), problem);
  if (const Problem problem = ChoiceProblem(news.choosers, walked, kReadsIt); !problem.Ok()) Refused(ShownPath(news.name), problem);
  ReadFile file = OpenToRead(std::move(walked));
  if (!file.Ok()) RefusedAs("news file", file.refusal, file.problem);
  auto open = std::make_unique<OpenFile>();
  open->shown = file.walked.Path();
  open->info = file.info;
  open->fd = file.fd.Release();
  return open;
}

NewsLock::NewsLock(const ChosenNews& chosen, const std::optional<std::string>& archiveName) : archive_(archiveName.has_value()) {
  std::vector<UpdateTarget> targets = {
      {.name = chosen.name, .what = "the news file", .oldContent = "the old news", .choosers = &chosen.choosers, .mustExist = true}};
  // A new archive is as private as the news it takes from.
  if (archiveName) targets.push_back({.name = *archiveName, .what = "the archive", .newTakesFrom = 0});
  update_ = std::make_unique<LockedUpdate>(PolicyOf(std::move(targets)));
  HoldOrStop(*update_, {"news file", "archive"});
  if (archive_) {
    if (const std::string same = update_->SameFileRefusal(1, update_->OldInfo(0), "the news file"); !same.empty()) NotChanged(same);
  }
}

NewsLock::~NewsLock() = default;

std::unique_ptr<OpenFile> NewsLock::OpenNews() const {
  auto news = std::make_unique<OpenFile>();
  news->shown = update_->Walked(0).Path();
  news->info = update_->OldInfo(0);
  news->fd = fcntl(update_->Old(0), F_DUPFD_CLOEXEC, 0);
  if (news->fd < 0) NotChanged("cannot open the news file " + news->shown + ": " + ErrorMessage(errno, false));
  return news;
}

void WriteWholeFile(const std::string& name, const OpenFile& news, const FillFile& fill) {
  LockedUpdate update(PolicyOf({{.name = name, .what = "the feed", .nullDeviceInPlace = true}}));
  HoldOrStop(update, {"feed"});
  const std::string shown = update.Walked(0).Path();
  if (const std::string same = update.SameFileRefusal(0, news.info, "the news file"); !same.empty()) throw NewsError{kUsage, same};
  const Problem problem = update.Commit(0, fill);
  if (!problem.Ok()) NotChanged("cannot write " + shown + ": " + problem.message);
}

void RemoveFromNews(const NewsLock& lock, const OpenFile& news, const Removal& removal, bool newsEndsWithCtrlZ) {
  LockedUpdate& update = lock.Update();
  const off_t from = static_cast<off_t>(removal.offset), length = static_cast<off_t>(removal.length);
  const off_t after = from + length;
  if (lock.HasArchive()) {
    const int archive = update.Old(1);
    const off_t archived = update.OldInfo(1).st_size;
    const std::string shown = update.Walked(1).Path();
    const std::string note = archive >= 0 && isatty(STDERR_FILENO) ? ArchiveReadersNote(update, news) : "";
    // An archive that holds text keeps its encoding; a new or empty one
    // takes the news file's.
    TextGuess kept = removal.text;
    if (archive >= 0 && archived > 0) {
      if (const Problem problem = GuessFileText(archive, 0, &kept); !problem.Ok()) {
        NotChanged("cannot read the archive " + shown + ": " + problem.message);
      }
    }
    const off_t archiveMark = archive >= 0 && archived > 0 && kept.mark ? static_cast<off_t>(kByteOrderMark.size()) : 0;
    const Problem problem = update.Commit(1, [&](int fd) {
      if (kept.mark) {
        if (Problem marked = WriteMark(fd); !marked.Ok()) return marked;
      }
      if (Problem copied = CopyRangeAs(news.fd, from, length, fd, removal.text.utf8, kept.utf8); !copied.Ok()) return copied;
      if (archive >= 0) return CopyRange(archive, archiveMark, archived - archiveMark, fd);
      return newsEndsWithCtrlZ ? WriteCtrlZ(fd) : Problem{};
    });
    if (!problem.Ok()) NotChanged("cannot write the archive " + shown + " (the news is unchanged): " + problem.message);
    if (!note.empty()) NewsNote(note);
  }
  const Problem problem = update.Commit(0, [&](int fd) {
    if (Problem copied = CopyRange(news.fd, 0, from, fd); !copied.Ok()) return copied;
    return CopyRange(news.fd, after, news.info.st_size - after, fd);
  });
  if (!problem.Ok()) {
    NotChanged("cannot write " + news.shown +
               (lock.HasArchive() ? " (it is unchanged; the archive holds the entries as well)" : " (it is unchanged)") + ": " +
               problem.message);
  }
}

}  // namespace yarchrn
