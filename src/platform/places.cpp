// The checks that a run can write where it will write, made before the
// sysop composes anything.
#include "platform/places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/names.h"
#include "platform/posix_io.h"

namespace yarchrn {

Problem DirectoryWriteProblem(const std::string& directory) {
  // An unnamed file vanishes when it is closed and leaves nothing behind; it
  // is refused exactly where a real new file would be, root and read-only
  // file systems included.
  const int fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
    return {};
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return {ErrorMessage(errno, true)};
  // A file system without unnamed files: the permission bits must do.
  struct stat info{};
  if (stat(directory.c_str(), &info) != 0) return {ErrorMessage(errno, true)};
  if (!S_ISDIR(info.st_mode)) return {"Path not found"};
  if (access(directory.c_str(), W_OK | X_OK) != 0) return {ErrorMessage(errno, true)};
  return {};
}

Problem ReplaceProblem(const Text& dosName) {
  const std::optional<std::string> resolved = ResolveName(dosName);
  if (!resolved) return {"Path not found", dosName};
  std::string target = *resolved;
  if (!FollowLinks(&target)) return {ErrorMessage(errno, true), ShownPath(dosName)};
  const Problem refused{"Path/File access error", ShownPath(target)};
  struct stat info{};
  if (stat(target.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode) || IsReadOnly(info)) return refused;
    if (!S_ISREG(info.st_mode)) return {};
  } else if (errno != ENOENT) {
    return {ErrorMessage(errno, true), ShownPath(target)};
  }
  Problem problem = DirectoryWriteProblem(DirectoryOf(target));
  problem.file = ShownPath(target);
  return problem;
}

}  // namespace yarchrn
