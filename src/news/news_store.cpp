// Every call on the lock and on the replacement is in this file, so that
// yarchrn-news keeps the install's guarantees as the install's own code
// gives them: names walked as the kernel would follow them, a fresh file of
// the program's own beside the target, filled, given the old file's owner,
// group, mode, ACL and attributes, flushed and renamed over the name, then
// the directory flushed; the same lock, waited for as long.
#include "news/news_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <vector>

#include "news/news_error.h"
#include "news/shown_text.h"
#include "platform/escape.h"
#include "platform/fatal.h"
#include "platform/file_access.h"
#include "platform/file_copy.h"
#include "platform/lock.h"
#include "platform/names.h"
#include "platform/permissions.h"
#include "platform/places.h"
#include "platform/posix_io.h"
#include "platform/replace.h"

namespace yarchrn {

namespace {

[[noreturn]] void NotChanged(const std::string& message) { throw NewsError{kNotChanged, message}; }

std::string Shown(const std::string& name) { return Escaped(ShownPath(name)); }

// A problem of the walk or of the replacement's checks, as one line: the
// file, the system's message, and why and the way out where it says.
[[noreturn]] void Refused(const std::string& shown, const Problem& problem) {
  const std::string file = problem.file.empty() ? shown : Escaped(problem.file);
  NotChanged(file + ": " + problem.message + (problem.reason.empty() ? "" : ": " + Escaped(problem.reason)));
}

WalkedPath Walked(const std::string& name) {
  WalkedPath walked;
  if (const Problem problem = FindTarget(name, &walked); !problem.Ok()) Refused(Shown(name), problem);
  return walked;
}

// The news file walked, and refused when a user who chose its name may not
// do with it what the command will.
WalkedPath WalkedNews(const ChosenNews& news, unsigned use) {
  WalkedPath walked = Walked(news.name);
  if (const Problem problem = ChoiceProblem(news.choosers, walked, use); !problem.Ok()) Refused(Shown(news.name), problem);
  return walked;
}

// The file the walk found, opened for reading; fd -1 when nothing stands
// there and it may be missing.
std::unique_ptr<OpenFile> OpenWalked(WalkedPath walked, const std::string& what, bool mayBeMissing) {
  auto file = std::make_unique<OpenFile>();
  file->shown = Escaped(walked.Path());
  file->walked = std::move(walked);
  const WalkedPath& found = file->walked;
  if (!found.Exists()) {
    if (mayBeMissing) return file;
    NotChanged("cannot open the " + what + " " + file->shown + ": no such file (check its name)");
  }
  if (S_ISDIR(found.Info().st_mode)) NotChanged(file->shown + " is a directory; name the " + what + " in it");
  if (!S_ISREG(found.Info().st_mode)) NotChanged(file->shown + " is not a regular file; name the " + what + " itself");
  // Not blocking on a FIFO put there since the walk.
  file->fd = found.Open(O_RDONLY | O_NONBLOCK);
  if (file->fd < 0) {
    NotChanged("cannot open the " + what + " " + file->shown + ": " + ErrorMessage(errno, false) +
               " (run as a user who may read it)");
  }
  if (fstat(file->fd, &file->info) != 0) NotChanged("cannot look at " + file->shown + ": " + ErrorMessage(errno, false));
  if (!S_ISREG(file->info.st_mode)) NotChanged(file->shown + " is not a regular file; name the " + what + " itself");
  return file;
}

// A file that keep or drop will replace must be one the install would
// replace.
void CheckReplaceable(const WalkedPath& walked) {
  if (const Problem problem = ReplaceProblem(walked); !problem.Ok()) Refused(Escaped(walked.Path()), problem);
}

// Replaces the walked file with what fill writes; metadataFrom gives the
// owner, mode, ACL and attributes it gets.
void Replace(const OpenFile& target, int metadataFrom, const FillFile& fill, const std::string& failure) {
  Problem problem;
  try {
    problem = ReplaceFile(ReplaceTarget{.directory = target.walked.Directory(),
                                        .name = target.walked.Name(),
                                        .shown = target.walked.Path(),
                                        .old = metadataFrom},
                          fill);
  } catch (const FatalError& error) {
    problem = Problem{error.Report()};
  }
  if (!problem.Ok()) NotChanged(failure + ": " + problem.message);
}

// For the sysop at a terminal: the archive shows its entries to whoever may
// read it, which may be more users than may read the news they came from.
// The mode is the sysop's to choose; nothing is refused.
std::string ArchiveReadersNote(const OpenFile& archive, const OpenFile& news) {
  const std::vector<uid_t> beyond = ReadersBeyond(FileAccess(archive.walked), FileAccess(news.walked));
  if (beyond.empty()) return {};
  constexpr size_t kNamed = 5;
  std::string who;
  for (size_t i = 0; i < beyond.size() && i < kNamed; ++i) {
    who += (i == 0 ? "" : i + 1 == beyond.size() ? " and " : ", ") + Escaped(UserName(beyond[i]));
  }
  if (beyond.size() > kNamed) who += " and " + std::to_string(beyond.size() - kNamed) + " more";
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(news.info.st_mode & 07777));
  const bool modeAlone = archive.info.st_uid == news.info.st_uid && archive.info.st_gid == news.info.st_gid &&
                         !ReadAccessAcl(archive.fd) && !ReadAccessAcl(news.fd);
  return "the archive " + archive.shown + " may be read by " + who + ", who may not read the news file " + news.shown +
         ": chmod " + mode + " " + archive.shown + " gives it the news file's mode" +
         (modeAlone ? "" : " (its owner, group or ACL differ from the news file's as well)");
}

Problem WriteCtrlZ(int fd) { return WriteAll(fd, &kCtrlZ, 1) ? Problem{} : Problem{ErrorMessage(errno, true)}; }

std::vector<LockPlace> PlacesOf(const WalkedPath& news, const std::optional<WalkedPath>& archive) {
  std::vector<LockPlace> places = {{news.Directory(), news.DirectoryPath()}};
  if (archive) places.push_back({archive->Directory(), archive->DirectoryPath()});
  return places;
}

}  // namespace

OpenFile::~OpenFile() {
  if (fd >= 0) close(fd);
}

std::unique_ptr<OpenFile> OpenNews(const ChosenNews& news) {
  return OpenWalked(WalkedNews(news, kReadsIt), "news file", false);
}

NewsLock::NewsLock(const ChosenNews& chosen, const std::optional<std::string>& archiveName) : news_(chosen) {
  WalkedPath news = WalkedNews(chosen, kReadsIt | kWritesIt);
  for (int start = 1;; ++start) {
    std::optional<WalkedPath> archive;
    if (archiveName) archive = Walked(*archiveName);
    const auto say = [](const std::string& note) { std::cerr << "yarchrn-news: " << Escaped(note) << '\n'; };
    const LockRules rules{.news = &news, .onWait = say, .onRemoved = say};
    LockTaken taken = LockTaken::All;
    try {
      lock_ = std::make_unique<DirectoryLock>(PlacesOf(news, archive));
      const int seconds = LockWaitSeconds();
      taken = lock_->Take(rules, seconds);
      if (taken == LockTaken::Busy) {
        NotChanged("another run still stores news in " + Escaped(news.DirectoryPath()) + " after " +
                   std::to_string(seconds) + " s; nothing was changed, try again later");
      }
    } catch (const FatalError& error) {
      NotChanged("cannot lock the news file's directory " + Escaped(news.DirectoryPath()) + ": " + error.Report());
    }
    // A lock file removed as no run's: taken again.
    if (taken == LockTaken::StartOver) {
      lock_.reset();
      if (start == kMostLockStarts) {
        NotChanged("cannot lock the news file's directory " + Escaped(news.DirectoryPath()) +
                   ": lock files that no run could hold kept appearing; nothing was changed");
      }
      continue;
    }
    // Walked again under the lock: a name that leads elsewhere by now is
    // locked there instead.
    WalkedPath again = WalkedNews(chosen, kReadsIt | kWritesIt);
    const bool same = SameInode(again.DirectoryInfo(), news.DirectoryInfo());
    news = std::move(again);
    if (same || start == kMostLockStarts) {
      for (const LockPlace& place : PlacesOf(news, archive)) RemoveStaleTemporaries(place.directory);
      return;
    }
    lock_.reset();
  }
}

NewsLock::~NewsLock() = default;

std::unique_ptr<OpenFile> NewsLock::OpenNews() const {
  std::unique_ptr<OpenFile> news = OpenWalked(WalkedNews(news_, kReadsIt | kWritesIt), "news file", false);
  CheckReplaceable(news->walked);
  return news;
}

void WriteWholeFile(const std::string& name, const OpenFile& news, const std::function<std::string(int fd)>& fill) {
  const std::unique_ptr<OpenFile> output = OpenWalked(Walked(name), "output", true);
  if (output->fd >= 0 && SameInode(output->info, news.info)) {
    throw NewsError{kUsage, "the output " + output->shown + " is the news file itself; name another file"};
  }
  CheckReplaceable(output->walked);
  Replace(*output, output->fd, [&fill](int fd) { return Problem{fill(fd)}; }, "cannot write " + output->shown);
}

void RemoveFromNews(const OpenFile& news, const Removal& removal, bool newsEndsWithCtrlZ,
                    const std::optional<std::string>& archiveName) {
  const off_t from = static_cast<off_t>(removal.offset), length = static_cast<off_t>(removal.length);
  const off_t after = from + length;
  if (archiveName) {
    const std::unique_ptr<OpenFile> archive = OpenWalked(Walked(*archiveName), "archive", true);
    if (archive->fd >= 0 && SameInode(archive->info, news.info)) {
      NotChanged("the archive " + archive->shown + " is the news file itself; name another file");
    }
    CheckReplaceable(archive->walked);
    const std::string note = archive->fd >= 0 && isatty(STDERR_FILENO) ? ArchiveReadersNote(*archive, news) : "";
    // A new archive is as private as the news it takes from.
    Replace(*archive, archive->fd >= 0 ? archive->fd : news.fd,
            [&](int fd) {
              if (Problem copied = CopyRange(news.fd, from, length, fd); !copied.Ok()) return copied;
              if (archive->fd >= 0) return CopyRange(archive->fd, 0, archive->info.st_size, fd);
              return newsEndsWithCtrlZ ? WriteCtrlZ(fd) : Problem{};
            },
            "cannot write the archive " + archive->shown + " (the news is unchanged)");
    if (!note.empty()) std::cerr << "yarchrn-news: " << note << '\n';
  }
  if (news.info.st_nlink > 1) {
    std::cerr << "yarchrn-news: the news file " << news.shown << " has " << news.info.st_nlink - 1
              << " other name(s) (hard links), which keep the old news: only " << news.shown
              << " is changed (a symbolic link would give every name the same news)\n";
  }
  Replace(news, news.fd,
          [&](int fd) {
            if (Problem copied = CopyRange(news.fd, 0, from, fd); !copied.Ok()) return copied;
            return CopyRange(news.fd, after, news.info.st_size - after, fd);
          },
          "cannot write " + news.shown +
              (archiveName ? " (it is unchanged; the archive holds the entries as well)" : " (it is unchanged)"));
}

}  // namespace yarchrn
