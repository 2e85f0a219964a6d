// The new bytes of a file are made in a fresh file of the program's own,
// created with O_EXCL beside the target, and renamed over the target's name.
// rename() replaces whatever entry stands under the name, a link included,
// without following it, so nothing planted there can steer the bytes
// elsewhere; and the name holds its old file or the whole new one at every
// instant, a killed run included.
#include "platform/replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fatal.h"
#include "platform/posix_io.h"

namespace yarchrn {

namespace {

constexpr char kTemporaryPattern[] = ".yarchrn-XXXXXX";

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A temporary's name is taken by something the program may not replace.
// The report names the file as resolved and what stands in the way.
[[noreturn]] void NameTaken(const std::string& path, const char* where, const char* how) {
  Fatal("Path/File access error", where, FatalPlace{AbsolutePath(path) + " " + how, ""});
}

// A run killed between making its own file and the rename leaves that file
// behind, as large as the news. Storing holds the directory lock, so such a
// file belongs to no live run; and were one still using it, its rename would
// fail and it would stop with its news intact.
void RemoveStaleTemporaries(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  const size_t prefix = std::strlen(kTemporaryPattern) - 6;  // before mkostemp's six letters
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != sizeof kTemporaryPattern - 1 || name.compare(0, prefix, kTemporaryPattern, prefix) != 0) continue;
    const std::string path = directory + "/" + name;
    struct stat info{};
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
  }
  closedir(dir);
}

void SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

const char* FailedWriting() { return ErrorMessage(errno, true); }

}  // namespace

Problem ReplaceFile(const ReplaceTarget& target, Durability durability, const FillFile& fill) {
  const bool durable = durability == Durability::Durable;
  if (!durable && target.existing != nullptr && S_ISDIR(target.existing->st_mode)) {
    NameTaken(target.path, "RunCommand", "is a directory");
  }
  const std::string directory = DirectoryOf(target.path);
  RemoveStaleTemporaries(directory);
  std::string temporary = directory + "/" + kTemporaryPattern;
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return {FailedWriting()};
  Problem failure = fill(fd);
  if (failure.Ok() && durable && target.existing != nullptr) {
    // The owner is kept when we may set it (root may); the permission bits
    // always are.
    [[maybe_unused]] const int ignored = fchown(fd, target.existing->st_uid, target.existing->st_gid);
  }
  const mode_t mode = durable && target.existing != nullptr ? target.existing->st_mode & 07777 : NewFileMode();
  if (failure.Ok() && fchmod(fd, mode) != 0) failure = {FailedWriting()};
  // Only the news has to survive a power loss: until its rename the name
  // holds the old news on the disk, whatever became of the temporaries. So
  // the news file's new bytes are flushed before the rename, or a crash just
  // after it could leave the name on a file whose blocks never reached the
  // disk; and its directory after, so that the rename itself is on the disk
  // before the run reports success and deletes the copy of the old news. A
  // temporary is never flushed: it is deleted a moment later, and forcing
  // the whole old news to the disk once more would only double the install.
  if (failure.Ok() && durable && fsync(fd) != 0) failure = {FailedWriting()};
  if (close(fd) != 0 && failure.Ok()) failure = {FailedWriting()};
  if (failure.Ok() && rename(temporary.c_str(), target.path.c_str()) != 0) {
    if (!durable && (errno == EISDIR || errno == ENOTEMPTY || errno == EEXIST)) {
      unlink(temporary.c_str());
      NameTaken(target.path, "RunCommand", "was made a directory by another program");
    }
    failure = {FailedWriting()};
  }
  if (failure) {
    unlink(temporary.c_str());
    return failure;
  }
  if (durable) SyncDirectory(directory);
  return {};
}

int CreateFreshFile(const std::string& path, const char* where) {
  struct stat info{};
  if (lstat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) NameTaken(path, where, "is a directory");
    if (unlink(path.c_str()) != 0 && errno != ENOENT) Fatal(FailedWriting(), where, FatalPlace{AbsolutePath(path), ""});
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) NameTaken(path, where, "was taken by another program");
  if (fd < 0) Fatal(FailedWriting(), where, FatalPlace{AbsolutePath(path), ""});
  return fd;
}

}  // namespace yarchrn
