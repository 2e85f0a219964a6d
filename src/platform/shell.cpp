// The built-in command interpreter. A command arrives as words; its text
// only counts against the length limit and tells whether output goes to
// ">nul". No shell is started, so no name can be read as shell syntax.
//
// The destination of a copy is replaced atomically: the new bytes go to a
// temporary file beside it, reach the disk, and are renamed over it. At any
// instant the destination holds either its old bytes or all the new ones.
#include "platform/shell.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/terminal.h"

namespace yarchrn {

namespace {

constexpr long kLongestCommand = 124;
constexpr size_t kBlock = 1024 * 1024;
constexpr char kCtrlZ = 26;
constexpr int kMostLinks = 40;

bool EndsInNul(const Text& text) {
  const Text trimmed = UpperCase(TrimBlanks(text));
  return trimmed.size() >= 4 && trimmed.compare(trimmed.size() - 4, 4, ">NUL") == 0;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Closes a descriptor when the scope ends, whichever way it ends.
class FileHandle {
 public:
  explicit FileHandle(int fd = -1) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  // Closes now and reports the result: a late write error shows here.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

// One step of a copy; a failure carries the system's message.
struct Outcome {
  const char* failure = nullptr;
  std::string file = {};  // the file the failure concerns, for the report
  bool Ok() const { return failure == nullptr; }
};

Outcome Failed(const char* message) { return Outcome{message}; }
Outcome FailedWriting() { return Outcome{ErrorMessage(errno, true)}; }

Outcome OpenSource(const Text& name, FileHandle* handle) {
  const std::optional<std::string> path = ResolveName(name);
  if (!path) return Failed("Path not found");
  const int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failed(errno == ENOENT ? "File not found" : ErrorMessage(errno, false));
  handle->Reset(fd);
  struct stat info{};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) return Failed("Path/File access error");
  return {};
}

Outcome WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return FailedWriting();
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return {};
}

// Reads one block; 0 at the end of the file, -1 on failure (message set).
ssize_t ReadBlock(int fd, std::vector<char>& buffer, Outcome* outcome) {
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) *outcome = Failed(ErrorMessage(errno, false));
    return n;
  }
}

// Byte for byte. The kernel copies where it can; a file system that cannot
// (or a special file that claims to be empty) falls back to read and write.
Outcome CopyBytes(int from, int to) {
  for (bool first = true;; first = false) {
    ShowWhileWorking();
    const ssize_t n = copy_file_range(from, nullptr, to, nullptr, kBlock, 0);
    if (n > 0) continue;
    if (n == 0 && !first) return {};
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
        errno != EBADF && errno != EPERM) {
      return errno == EIO ? Failed("Device I/O error") : FailedWriting();
    }
    break;
  }
  std::vector<char> buffer(kBlock);
  for (;;) {
    ShowWhileWorking();
    Outcome outcome;
    const ssize_t n = ReadBlock(from, buffer, &outcome);
    if (n <= 0) return outcome;
    if (Outcome written = WriteAll(to, buffer.data(), static_cast<size_t>(n)); !written.Ok()) return written;
  }
}

// Text mode: each source up to its first Ctrl-Z, then one Ctrl-Z.
Outcome JoinText(const std::vector<FileHandle>& sources, int to) {
  std::vector<char> buffer(kBlock);
  for (const FileHandle& source : sources) {
    for (;;) {
      ShowWhileWorking();
      Outcome outcome;
      const ssize_t n = ReadBlock(source.Get(), buffer, &outcome);
      if (n < 0) return outcome;
      if (n == 0) break;
      const void* mark = std::memchr(buffer.data(), kCtrlZ, static_cast<size_t>(n));
      const size_t keep = mark ? static_cast<size_t>(static_cast<const char*>(mark) - buffer.data()) : static_cast<size_t>(n);
      if (Outcome written = WriteAll(to, buffer.data(), keep); !written.Ok()) return written;
      if (mark) break;
    }
  }
  return WriteAll(to, &kCtrlZ, 1);
}

// The file the destination name finally means: a symbolic link is followed
// so that the link stays and its target receives the new bytes.
Outcome FollowLinks(std::string* path) {
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat info{};
    if (lstat(path->c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {};
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t n = readlink(path->c_str(), target.data(), target.size() - 1);
    if (n < 0) return Failed(ErrorMessage(errno, true));
    const std::string link(target.data(), static_cast<size_t>(n));
    *path = link.front() == '/' ? link : DirectoryOf(*path) + "/" + link;
  }
  return Failed("Path not found");
}

struct Destination {
  std::string path;
  bool exists = false;
  bool regular = false;
  struct stat info {};
};

Outcome FindDestination(const Text& name, Destination* destination) {
  if (TrimBlanks(name).empty()) return Failed("Bad file name");
  const std::optional<std::string> path = ResolveName(name);
  if (!path) return Failed("Path not found");
  destination->path = *path;
  if (Outcome followed = FollowLinks(&destination->path); !followed.Ok()) return followed;
  if (stat(destination->path.c_str(), &destination->info) != 0) {
    if (errno != ENOENT) return Failed(ErrorMessage(errno, true));
    struct stat parent{};
    if (stat(DirectoryOf(destination->path).c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode)) {
      return Failed("Path not found");
    }
    return {};
  }
  destination->exists = true;
  destination->regular = S_ISREG(destination->info.st_mode);
  if (S_ISDIR(destination->info.st_mode)) return Failed("Path/File access error");
  // Read-only as DOS means it: nobody may write the file, root included.
  if (destination->regular && (destination->info.st_mode & 0222) == 0) return Failed("Path/File access error");
  return {};
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void SyncDirectory(const std::string& directory) {
  FileHandle handle(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.Get() >= 0) fsync(handle.Get());
}

Outcome Fill(const std::vector<FileHandle>& sources, int to) {
  return sources.size() == 1 ? CopyBytes(sources[0].Get(), to) : JoinText(sources, to);
}

constexpr char kTemporaryPattern[] = ".yarchrn-XXXXXX";

// A run killed between making its temporary file and the rename leaves that
// file behind, as large as the news. Storing holds the directory lock, so
// such a file belongs to no live run; and were one still using it, its
// rename would fail and it would stop with its news intact.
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

Outcome ReplaceAtomically(const std::vector<FileHandle>& sources, const Destination& destination) {
  const std::string directory = DirectoryOf(destination.path);
  RemoveStaleTemporaries(directory);
  std::string temporary = directory + "/" + kTemporaryPattern;
  FileHandle handle(mkostemp(temporary.data(), O_CLOEXEC));
  if (handle.Get() < 0) return FailedWriting();
  Outcome outcome = Fill(sources, handle.Get());
  if (outcome.Ok()) {
    if (destination.exists) {
      // The owner is kept when we may set it (root may); the permission
      // bits always are.
      [[maybe_unused]] const int ignored = fchown(handle.Get(), destination.info.st_uid, destination.info.st_gid);
    }
    const mode_t mode = destination.exists ? destination.info.st_mode & 07777 : NewFileMode();
    if (fchmod(handle.Get(), mode) != 0 || fsync(handle.Get()) != 0 || !handle.Close()) outcome = FailedWriting();
  }
  if (outcome.Ok() && rename(temporary.c_str(), destination.path.c_str()) != 0) outcome = FailedWriting();
  if (!outcome.Ok()) {
    unlink(temporary.c_str());
    return outcome;
  }
  SyncDirectory(directory);
  return {};
}

// A device or pipe cannot be renamed over; it is written in place.
Outcome WriteInPlace(const std::vector<FileHandle>& sources, const Destination& destination) {
  FileHandle handle(open(destination.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (handle.Get() < 0) return FailedWriting();
  Outcome outcome = Fill(sources, handle.Get());
  if (outcome.Ok() && !handle.Close()) outcome = FailedWriting();
  return outcome;
}

Outcome CarryOutCopy(const Command& command) {
  if (command.sources.empty()) return Failed("Bad file name");
  const auto about = [](Outcome outcome, const std::string& file) {
    outcome.file = file;
    return outcome;
  };
  std::vector<FileHandle> sources(command.sources.size());
  for (size_t i = 0; i < command.sources.size(); ++i) {
    if (Outcome opened = OpenSource(command.sources[i], &sources[i]); !opened.Ok()) {
      return about(opened, ResolveName(command.sources[i]).value_or(command.sources[i]));
    }
  }
  Destination destination;
  if (Outcome found = FindDestination(command.destination, &destination); !found.Ok()) {
    return about(found, destination.path.empty() ? command.destination : destination.path);
  }
  const Outcome outcome =
      destination.exists && !destination.regular ? WriteInPlace(sources, destination) : ReplaceAtomically(sources, destination);
  return outcome.Ok() ? outcome : about(outcome, destination.path);
}

}  // namespace

Command Command::Copy(std::vector<Text> sources, Text destination, Text text) {
  const bool toNul = EndsInNul(text);
  return Command{Kind::Copy, std::move(sources), std::move(destination), toNul, std::move(text)};
}

Command Command::Delete(Text name, Text text) {
  const bool toNul = EndsInNul(text);
  return Command{Kind::Delete, {std::move(name)}, Text(), toNul, std::move(text)};
}

CommandStatus RunCommand(const Command& command, Console& console) {
  if (TextLength(command.text) > kLongestCommand) Fatal("Illegal function call", "RunCommand");
  ShowBeforeStep();
  CommandStatus status;
  if (command.kind == Command::Kind::Copy) {
    const Outcome outcome = CarryOutCopy(command);
    if (!outcome.Ok()) status = CommandStatus{false, outcome.failure, outcome.file};
    if (!command.toNul) {
      if (!status.ok) console.PrintLine(status.message);
      console.PrintLine(status.ok ? "        1 file(s) copied." : "        0 file(s) copied.");
    }
  } else {
    const char* failure = command.sources.empty() ? "File not found" : DeleteOneFile(command.sources[0]);
    if (failure != nullptr) status = CommandStatus{false, failure, command.sources[0]};
    if (!command.toNul && !status.ok) console.PrintLine(status.message);
  }
  if (console.Row() == Console::kRows) console.NewLine();
  return status;
}

}  // namespace yarchrn
