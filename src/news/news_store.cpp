// Every call on the lock and on the replacement is in this file, so that
// yarchrn-news keeps the install's guarantees as the install's own code
// gives them: a fresh temporary beside the file, never followed, filled,
// flushed and renamed over the name, then the directory flushed; owner and
// mode kept; the same directory lock.
#include "news/news_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "news/news_error.h"
#include "news/shown_text.h"
#include "platform/fatal.h"
#include "platform/file_copy.h"
#include "platform/lock.h"
#include "platform/names.h"
#include "platform/posix_io.h"
#include "platform/replace.h"

namespace yarchrn {

namespace {

[[noreturn]] void NotChanged(const std::string& message) { throw NewsError{kNotChanged, message}; }

std::string Shown(const std::string& name) { return Escaped(ShownPath(name)); }

// The file the name means, its links followed, so that the replacement goes
// to the link's target and the link stays.
std::string TargetPath(const std::string& name) {
  const std::optional<std::string> resolved = ResolveName(name);
  if (!resolved) NotChanged(Shown(name) + ": the drive is not mapped (set YARCHRN_DRIVE_" + name.substr(0, 1) + ")");
  std::string path = *resolved;
  if (!FollowLinks(&path)) NotChanged("cannot follow the link " + Shown(name) + ": " + ErrorMessage(errno, false));
  return path;
}

// Opens path for reading; nothing when it does not exist and may be
// missing.
std::unique_ptr<OpenFile> OpenRegular(const std::string& name, const std::string& what, bool mayBeMissing) {
  auto file = std::make_unique<OpenFile>();
  file->shown = Shown(name);
  file->path = TargetPath(name);
  // Not blocking on a FIFO that no one writes; a regular file reads as ever.
  file->fd = open(file->path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file->fd < 0) {
    const int error = errno;
    if (error == ENOENT && mayBeMissing) return nullptr;
    if (error == ENOENT) NotChanged("cannot open the " + what + " " + file->shown + ": no such file (check its name)");
    NotChanged("cannot open the " + what + " " + file->shown + ": " + ErrorMessage(error, false) +
               " (run as a user who may read it)");
  }
  if (fstat(file->fd, &file->info) != 0) NotChanged("cannot look at " + file->shown + ": " + ErrorMessage(errno, false));
  if (S_ISDIR(file->info.st_mode)) NotChanged(file->shown + " is a directory; name the " + what + " in it");
  if (!S_ISREG(file->info.st_mode)) NotChanged(file->shown + " is not a regular file; name the " + what + " itself");
  return file;
}

// Replaces the file at path with what fill writes. existing gives the owner
// and mode it keeps, or a new file takes.
void Replace(const std::string& path, const std::string& name, const struct stat& existing, const FillFile& fill,
             const std::string& failure) {
  Problem problem;
  try {
    problem = ReplaceFile(ReplaceTarget{path, name, &existing}, Durability::Durable, fill);
  } catch (const FatalError& error) {
    problem = Problem{error.Report()};
  }
  if (problem) NotChanged(failure + ": " + problem.message);
}

Problem WriteCtrlZ(int fd) { return WriteAll(fd, &kCtrlZ, 1) ? Problem{} : Problem{ErrorMessage(errno, true)}; }

}  // namespace

OpenFile::~OpenFile() {
  if (fd >= 0) close(fd);
}

std::unique_ptr<OpenFile> OpenNews(const std::string& name) { return OpenRegular(name, "news file", false); }

NewsLock::NewsLock(const std::string& newsName, const std::optional<std::string>& archiveName) {
  std::vector<Text> names{newsName};
  if (archiveName) names.push_back(*archiveName);
  try {
    lock_ = std::make_unique<DirectoryLock>(names);
  } catch (const FatalError& error) {
    NotChanged("cannot lock the news file's directory for " + Shown(newsName) + ": " + error.Message());
  }
}

NewsLock::~NewsLock() = default;

void WriteWholeFile(const std::string& name, const OpenFile& news, const std::function<std::string(int fd)>& fill) {
  const std::string path = TargetPath(name);
  struct stat existing{};
  const bool exists = stat(path.c_str(), &existing) == 0;
  if (exists && existing.st_dev == news.info.st_dev && existing.st_ino == news.info.st_ino) {
    throw NewsError{kUsage, "the output " + Shown(name) + " is the news file itself; name another file"};
  }
  if (exists && !S_ISREG(existing.st_mode)) NotChanged(Shown(name) + " is not a regular file; name a file to write");
  Problem problem;
  try {
    problem = ReplaceFile(ReplaceTarget{path, name, exists ? &existing : nullptr}, Durability::Durable,
                          [&fill](int fd) { return Problem{fill(fd)}; });
  } catch (const FatalError& error) {
    problem = Problem{error.Report()};
  }
  if (problem) NotChanged("cannot write " + Shown(name) + ": " + problem.message);
}

void RemoveFromNews(const OpenFile& news, const Removal& removal, bool newsEndsWithCtrlZ,
                    const std::optional<std::string>& archiveName) {
  const off_t from = static_cast<off_t>(removal.offset), length = static_cast<off_t>(removal.length);
  const off_t after = from + length;
  if (archiveName) {
    const std::unique_ptr<OpenFile> archive = OpenRegular(*archiveName, "archive", true);
    const std::string shownArchive = archive ? archive->shown : Shown(*archiveName);
    if (archive && archive->info.st_dev == news.info.st_dev && archive->info.st_ino == news.info.st_ino) {
      NotChanged("the archive " + shownArchive + " is the news file itself; name another file");
    }
    // A new archive is as private as the news it takes from.
    const struct stat& kept = archive ? archive->info : news.info;
    const std::string path = archive ? archive->path : TargetPath(*archiveName);
    Replace(path, *archiveName, kept,
            [&](int fd) {
              if (Problem copied = CopyRange(news.fd, from, length, fd)) return copied;
              if (archive) return CopyRange(archive->fd, 0, archive->info.st_size, fd);
              return newsEndsWithCtrlZ ? WriteCtrlZ(fd) : Problem{};
            },
            "cannot write the archive " + shownArchive + " (the news is unchanged)");
  }
  Replace(news.path, news.shown, news.info,
          [&](int fd) {
            if (Problem copied = CopyRange(news.fd, 0, from, fd)) return copied;
            return CopyRange(news.fd, after, news.info.st_size - after, fd);
          },
          "cannot write " + news.shown +
              (archiveName ? " (it is unchanged; the archive holds the entries as well)" : " (it is unchanged)"));
}

}  // namespace yarchrn
