#include "platform/places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <vector>

#include "platform/files.h"
#include "platform/names.h"

namespace yarchrn {

namespace {

constexpr int kMostLinks = 40;

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The path a chain of symbolic links ends in; nullopt for a loop.
std::optional<std::string> FinalTarget(std::string path) {
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t n = readlink(path.c_str(), target.data(), target.size() - 1);
    if (n <= 0) return path;
    const std::string link(target.data(), static_cast<size_t>(n));
    path = link.front() == '/' ? link : DirectoryOf(path) + "/" + link;
  }
  return std::nullopt;
}

}  // namespace

const char* DirectoryWriteProblem(const std::string& directory) {
  // An unnamed file vanishes when it is closed and leaves nothing behind; it
  // is refused exactly where a real new file would be, root and read-only
  // file systems included.
  const int fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
    return nullptr;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return ErrorMessage(errno, true);
  // A file system without unnamed files: the permission bits must do.
  struct stat info{};
  if (stat(directory.c_str(), &info) != 0) return ErrorMessage(errno, true);
  if (!S_ISDIR(info.st_mode)) return "Path not found";
  if (access(directory.c_str(), W_OK | X_OK) != 0) return ErrorMessage(errno, true);
  return nullptr;
}

ReplaceCheck ReplaceProblem(const Text& dosName) {
  const std::optional<std::string> resolved = ResolveName(dosName);
  if (!resolved) return {"Path not found", dosName};
  const std::optional<std::string> target = FinalTarget(*resolved);
  if (!target) return {"Path not found", ShownPath(dosName)};
  const ReplaceCheck failed{"Path/File access error", ShownPath(*target)};
  struct stat info{};
  if (stat(target->c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return failed;
    if (!S_ISREG(info.st_mode)) return {};
    // Read-only as DOS means it: nobody may write the file, root included.
    if ((info.st_mode & 0222) == 0) return failed;
  } else if (errno != ENOENT) {
    return {ErrorMessage(errno, true), ShownPath(*target)};
  }
  return {DirectoryWriteProblem(DirectoryOf(*target)), ShownPath(*target)};
}

}  // namespace yarchrn
