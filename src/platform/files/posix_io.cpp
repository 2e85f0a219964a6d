// The POSIX pieces the platform's files share, and the system's messages
// for the errors the operating system reports.
#include "platform/files/posix_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace yarchrn {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

const char* ErrorMessage(int error, bool writing) {
  switch (error) {
    case ENOENT:
      return writing ? "Path not found" : "File not found";
    case ENOTDIR:
    case ELOOP:
      return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return "Path/File access error";
    case ETXTBSY:
    case EBUSY:
      return "Permission denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    case EMFILE:
    case ENFILE:
      return "Too many files";
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return "Bad file name";
    case ENOMEM:
      return "Out of memory";
    default:
      return "Device I/O error";
  }
}

Problem SystemProblem(int error, bool writing, std::string file) {
  return {.message = ErrorMessage(error, writing), .file = std::move(file)};
}

Problem FailedWriting() { return SystemProblem(errno, true); }

const char* ReadingMessage(int error, const std::string& path) {
  if (error == ENOENT && !IsDirectory(DirectoryOf(path))) return "Path not found";
  return ErrorMessage(error, false);
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  std::string directory(PATH_MAX + 1, '\0');
  if (getcwd(directory.data(), directory.size()) != nullptr) {
    directory.resize(directory.find('\0'));
  } else if (const char* shell = std::getenv("PWD"); shell != nullptr && *shell == '/') {
    directory = shell;
  } else {
    return path;
  }
  if (path == "." || path.empty()) return directory;
  const std::string rest = path.rfind("./", 0) == 0 ? path.substr(2) : path;
  return directory.back() == '/' ? directory + rest : directory + "/" + rest;
}

bool WriteAll(int fd, const char* data, size_t size, size_t* written) {
  size_t done = 0;
  bool ok = true;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (written != nullptr) *written = done;
  return ok;
}

ssize_t ReadBytes(int fd, char* data, size_t size) {
  for (;;) {
    const ssize_t n = read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

ssize_t ReadBytesAt(int fd, char* data, size_t size, off_t offset) {
  for (;;) {
    const ssize_t n = pread(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

bool IsReadOnly(const struct stat& info) { return S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0; }

}  // namespace yarchrn
