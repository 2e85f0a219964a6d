// The walk of a path component by component, with the refusals of a link
// or a file of several names that another user could change.
#include "platform/files/path_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

#include "platform/files/permissions.h"
#include "platform/files/posix_io.h"

namespace yarchrn {

namespace {

constexpr int kMostLinks = 40;
// A directory swapped while it is entered is looked at again, a few times.
constexpr int kMostRetries = 8;


// The directory part of a shown path, as ".." leads out of it.
std::string Parent(const std::string& directory) {
  const std::string parent = DirectoryOf(directory);
  return parent == "." ? "/" : parent;
}

Problem Refused(const std::string& path, std::string reason) {
  return Problem{"Path/File access error", path, std::move(reason)};
}

// Why a link may not be followed here, or nothing when it may.
std::string LinkRefusal(int directoryFd, const struct stat& directory, const struct stat& link) {
  const uid_t me = geteuid();
  const bool stickyOpen = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  if (stickyOpen && link.st_uid != me && link.st_uid != directory.st_uid) {
    return "a symbolic link of " + UserName(link.st_uid) +
           " in a sticky directory that everyone may write: the kernel follows no such link (fs.protected_symlinks), "
           "and neither does this program; name the file itself";
  }
  if (me != 0) return {};
  if (link.st_uid != 0) {
    return "a symbolic link of " + UserName(link.st_uid) +
           ": a run as root follows no link that another user may change; name the file itself";
  }
  if (OthersMayWrite(directoryFd, directory)) {
    return "a symbolic link in a directory that other users may write: a run as root follows no link that another "
           "user may change; name the file itself";
  }
  return {};
}

std::string HardLinkRefusal(int directoryFd, const struct stat& directory, const struct stat& file) {
  if (geteuid() != 0 || !S_ISREG(file.st_mode) || file.st_nlink < 2) return {};
  // The directory's owner could put its own files there anyway; but where
  // root owns the directory, root's files are the very ones to protect.
  if ((file.st_uid == directory.st_uid && directory.st_uid != 0) || !OthersMayWrite(directoryFd, directory)) return {};
  return "a file of " + std::to_string(file.st_nlink) + " names that belongs to " + UserName(file.st_uid) +
         ", in a directory of " + UserName(directory.st_uid) +
         " that other users may write: a run as root uses no such file, which anyone there may have given a second name; "
         "give the run a file of one name";
}

}  // namespace

std::deque<std::string> PathComponents(const std::string& path) {
  std::deque<std::string> parts;
  std::string part;
  for (const char c : path + "/") {
    if (c != '/') {
      part += c;
      continue;
    }
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
  }
  return parts;
}

std::string JoinedPath(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

WalkedPath::~WalkedPath() {
  if (directory_ >= 0) close(directory_);
}

WalkedPath::WalkedPath(WalkedPath&& other) noexcept { *this = std::move(other); }

WalkedPath& WalkedPath::operator=(WalkedPath&& other) noexcept {
  if (this == &other) return *this;
  if (directory_ >= 0) close(directory_);
  directory_ = other.directory_;
  other.directory_ = -1;
  directoryInfo_ = other.directoryInfo_;
  name_ = std::move(other.name_);
  path_ = std::move(other.path_);
  exists_ = other.exists_;
  info_ = other.info_;
  return *this;
}

std::string WalkedPath::DirectoryPath() const { return DirectoryOf(path_); }

int WalkedPath::Open(int flags) const {
  const int fd = openat(directory_, name_.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 || !exists_) return fd;
  struct stat now{};
  if (fstat(fd, &now) != 0 || !SameInode(now, info_)) {
    close(fd);
    errno = EEXIST;
    return -1;
  }
  return fd;
}

Problem WalkPath(const std::string& path, WalkedPath* walked) {
  if (path.size() >= PATH_MAX) return {"Bad file name", path, "a name longer than a path can be"};
  const bool absolute = !path.empty() && path.front() == '/';
  std::string at = absolute ? "/" : AbsolutePath(".");
  int directory = open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return SystemProblem(errno, false, at);
  WalkedPath result;
  const auto hold = [&](int fd) {
    if (result.directory_ >= 0) close(result.directory_);
    result.directory_ = fd;
    fstat(fd, &result.directoryInfo_);
  };
  hold(directory);
  std::deque<std::string> todo = PathComponents(path);
  int links = 0, retries = 0;
  while (!todo.empty()) {
    const std::string part = todo.front();
    todo.pop_front();
    const std::string shown = JoinedPath(at, part);
    const bool last = todo.empty();
    struct stat info{};
    if (fstatat(result.directory_, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last && part != "..") {
        result.name_ = part;
        result.path_ = shown;
        *walked = std::move(result);
        return {};
      }
      return {errno == ENOENT ? "Path not found" : ErrorMessage(errno, true), shown};
    }
    if (S_ISLNK(info.st_mode)) {
      if (const std::string refusal = LinkRefusal(result.directory_, result.directoryInfo_, info); !refusal.empty()) {
        return Refused(shown, refusal);
      }
      if (++links > kMostLinks) return {"Path not found", shown, "a chain of symbolic links that does not end"};
      std::vector<char> target(PATH_MAX + 1);
      const ssize_t n = readlinkat(result.directory_, part.c_str(), target.data(), target.size() - 1);
      if (n < 0 && (errno == EINVAL || errno == ENOENT) && ++retries <= kMostRetries) {
        // No link any more: swapped since it was looked at; look again.
        --links;
        todo.push_front(part);
        continue;
      }
      if (n < 0) return SystemProblem(errno, false, shown);
      const std::string link(target.data(), static_cast<size_t>(n));
      std::deque<std::string> more = PathComponents(link);
      todo.insert(todo.begin(), more.begin(), more.end());
      if (!link.empty() && link.front() == '/') {
        const int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (root < 0) return SystemProblem(errno, false, "/");
        hold(root);
        at = "/";
      }
      continue;
    }
    if (last && !S_ISDIR(info.st_mode)) {
      if (const std::string refusal = HardLinkRefusal(result.directory_, result.directoryInfo_, info); !refusal.empty()) {
        return Refused(shown, refusal);
      }
      result.name_ = part;
      result.path_ = shown;
      result.exists_ = true;
      result.info_ = info;
      *walked = std::move(result);
      return {};
    }
    if (!S_ISDIR(info.st_mode)) return {"Path not found", shown};
    const int next = openat(result.directory_, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat entered{};
    if (next < 0 || fstat(next, &entered) != 0 || !SameInode(entered, info)) {
      // Swapped since it was looked at: look again.
      if (next >= 0) close(next);
      if (++retries > kMostRetries) return {"Path not found", shown};
      todo.push_front(part);
      continue;
    }
    hold(next);
    at = part == ".." ? Parent(at) : shown;
    if (last) {
      // The path names a directory: what the callers look for is not there.
      result.name_ = ".";
      result.path_ = at;
      result.exists_ = true;
      result.info_ = entered;
      *walked = std::move(result);
      return {};
    }
  }
  // An empty path, or one of "." alone: the directory it started in.
  result.name_ = ".";
  result.path_ = at;
  result.exists_ = true;
  result.info_ = result.directoryInfo_;
  *walked = std::move(result);
  return {};
}

}  // namespace yarchrn
