// The new bytes of a file are made in a fresh file of the program's own,
// created with O_EXCL beside the target, and renamed over the target's name.
// rename() replaces whatever entry stands under the name, a link included,
// without following it, so nothing planted there can steer the bytes
// elsewhere; and the name holds its old file or the whole new one at every
// instant, a killed run included.
#include "platform/files/replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/permissions.h"
#include "platform/files/posix_io.h"

namespace yarchrn {

namespace {

constexpr char kOwnPrefix[] = ".yarchrn-";
constexpr size_t kOwnLetters = 6;
constexpr int kMostTries = 100;


// Where the system keeps no ACL or attributes, there are none to keep.
bool NoneKept(int error) { return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP; }

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::string OwnName() {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[kOwnLetters] = {};
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    for (size_t i = 0; i < kOwnLetters; ++i) random[i] = static_cast<unsigned char>(std::rand());
  }
  std::string name = kOwnPrefix;
  for (const unsigned char r : random) name += letters[r % (sizeof letters - 1)];
  return name;
}

bool IsOwnName(const std::string& name) {
  const size_t prefix = sizeof kOwnPrefix - 1;
  return name.size() == prefix + kOwnLetters && name.compare(0, prefix, kOwnPrefix) == 0;
}

// A temporary's name is taken by something the program may not replace.
Problem NameTaken(const std::string& shown, const char* how) { return {"Path/File access error", shown + " " + how}; }

void SyncDirectory(int directory) {
  const int fd = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The other attributes, copied as far as the runner may set them.
Problem KeepAttributes(int from, int to) {
  std::vector<char> names(4096);
  ssize_t n = flistxattr(from, names.data(), names.size());
  if (n < 0 && errno == ERANGE) {
    n = flistxattr(from, nullptr, 0);
    if (n > 0) {
      names.resize(static_cast<size_t>(n));
      n = flistxattr(from, names.data(), names.size());
    }
  }
  if (n < 0) return NoneKept(errno) ? Problem{} : FailedWriting();
  for (size_t at = 0; at < static_cast<size_t>(n);) {
    const std::string name(names.data() + at);
    at += name.size() + 1;
    if (name == kAccessAclAttribute) continue;
    std::vector<char> value(65536);
    const ssize_t size = fgetxattr(from, name.c_str(), value.data(), value.size());
    if (size < 0) continue;  // gone since it was listed, or not ours to read
    if (fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(size), 0) != 0 && errno != EPERM &&
        errno != EACCES && !NoneKept(errno)) {
      return FailedWriting();
    }
  }
  return {};
}

// A file made in a directory with a default ACL takes an ACL from it: a
// file of the run's own grants nothing to anyone else.
Problem OnlyForTheRunner(int fd) {
  if (fremovexattr(fd, kAccessAclAttribute) != 0 && !NoneKept(errno)) return FailedWriting();
  if (fchmod(fd, 0600) != 0) return FailedWriting();
  return {};
}

}  // namespace

int MakeNewFile(int directory, const std::string& name) {
  const int fd = openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (const Problem problem = OnlyForTheRunner(fd); !problem.Ok()) {
    const int error = errno;
    close(fd);
    unlinkat(directory, name.c_str(), 0);
    errno = error;
    return -1;
  }
  return fd;
}

int MakeOwnFile(int directory, std::string* name) {
  for (int tries = 0; tries < kMostTries; ++tries) {
    *name = OwnName();
    const int fd = MakeNewFile(directory, *name);
    if (fd < 0 && errno == EEXIST) continue;
    return fd;
  }
  errno = EEXIST;
  return -1;
}

Problem CreateFreshFile(int directory, const std::string& name, const std::string& shown, int* made) {
  int fd = -1;
  *made = -1;
  // Another program that keeps putting something under the name is
  // outlasted a while, then named.
  for (int tries = 0; fd < 0 && tries < kMostTries; ++tries) {
    struct stat info{};
    if (fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISDIR(info.st_mode)) return NameTaken(shown, "is a directory");
      if (unlinkat(directory, name.c_str(), 0) != 0 && errno != ENOENT) return {ErrorMessage(errno, true), shown};
    }
    fd = openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0 && errno == EEXIST) return NameTaken(shown, "was taken by another program");
  if (fd < 0) return {ErrorMessage(errno, true), shown};
  if (const Problem problem = OnlyForTheRunner(fd); !problem.Ok()) {
    close(fd);
    return {problem.message, shown};
  }
  *made = fd;
  return {};
}

Problem ReplaceScratch(int directory, const std::string& name, const std::string& shown, const FillFile& fill, int* kept) {
  struct stat info{};
  if (fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
    return NameTaken(shown, "is a directory");
  }
  std::string own;
  const int fd = MakeOwnFile(directory, &own);
  if (fd < 0) return FailedWriting();
  Problem failure = fill(fd);
  if (failure.Ok() && renameat(directory, own.c_str(), directory, name.c_str()) != 0) {
    if (errno == EISDIR || errno == ENOTEMPTY || errno == EEXIST) {
      unlinkat(directory, own.c_str(), 0);
      close(fd);
      return NameTaken(shown, "was made a directory by another program");
    }
    failure = FailedWriting();
  }
  if (!failure.Ok()) {
    unlinkat(directory, own.c_str(), 0);
    close(fd);
    return failure;
  }
  *kept = fd;
  return {};
}

bool RemoveScratch(int directory, const std::string& name, int own) {
  struct stat named{}, held{};
  if (fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(named.st_mode)) return false;
  if (own >= 0 && (fstat(own, &held) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino)) return false;
  return unlinkat(directory, name.c_str(), 0) == 0;
}

bool LinkUnderName(int fd, int directory, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  std::string own = OwnName();
  if (linkat(AT_FDCWD, self.c_str(), directory, own.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
  if (renameat(directory, own.c_str(), directory, name.c_str()) != 0) {
    const int error = errno;
    unlinkat(directory, own.c_str(), 0);
    errno = error;
    return false;
  }
  return true;
}

Problem KeepMetadata(int from, const struct stat& info, int to) {
  // The owner only root may give; the group any member may. Either change
  // clears the set-ID bits, so the mode comes after.
  const uid_t owner = geteuid() == 0 ? info.st_uid : static_cast<uid_t>(-1);
  if (fchown(to, owner, info.st_gid) != 0 && errno != EPERM) return FailedWriting();
  if (fchmod(to, info.st_mode & 07777) != 0) return FailedWriting();
  if (from < 0) return {};
  if (const std::optional<AccessAcl> acl = ReadAccessAcl(from)) {
    if (fsetxattr(to, kAccessAclAttribute, acl->raw.data(), acl->raw.size(), 0) != 0) return FailedWriting();
  }
  return KeepAttributes(from, to);
}

Problem ReplaceFile(const ReplaceTarget& target, const FillFile& fill) {
  std::string own;
  const int fd = MakeOwnFile(target.directory, &own);
  if (fd < 0) return FailedWriting();
  Problem failure = fill(fd);
  if (failure.Ok()) {
    struct stat old{};
    if (target.old >= 0 && fstat(target.old, &old) == 0) {
      failure = KeepMetadata(target.old, old, fd);
    } else if (fchmod(fd, NewFileMode()) != 0) {
      failure = FailedWriting();
    }
  }
  // Only the news has to survive a power loss: until its rename the name
  // holds the old news on the disk, whatever became of the temporaries. So
  // the new bytes are flushed before the rename, or a crash just after it
  // could leave the name on a file whose blocks never reached the disk; and
  // the directory after, so that the rename itself is on the disk before
  // the run reports success and deletes the copy of the old news.
  if (failure.Ok() && fsync(fd) != 0) failure = FailedWriting();
  if (close(fd) != 0 && failure.Ok()) failure = FailedWriting();
  if (failure.Ok() && renameat(target.directory, own.c_str(), target.directory, target.name.c_str()) != 0) {
    failure = FailedWriting();
  }
  if (!failure.Ok()) {
    unlinkat(target.directory, own.c_str(), 0);
    return failure;
  }
  SyncDirectory(target.directory);
  return {};
}

void RemoveStaleTemporaries(int directory) {
  const int fd = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return;
  }
  // Only the runner's own: in a shared directory the others' files are
  // none of its business, whatever their names.
  const uid_t me = geteuid();
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsOwnName(name)) continue;
    struct stat info{};
    if (fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) && info.st_uid == me) {
      unlinkat(directory, name.c_str(), 0);
    }
  }
  closedir(dir);
}

}  // namespace yarchrn
