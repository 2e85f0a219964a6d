// The built-in command interpreter. A command arrives as words; its text
// only counts against the length limit and tells whether output goes to
// ">nul". No shell is started, so no name can be read as shell syntax.
//
// The destination of a copy is replaced atomically (replace.h): at any
// instant it holds either its old bytes or all the new ones.
#include "platform/shell.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/terminal.h"
#include "platform/replace.h"

namespace yarchrn {

namespace {

constexpr long kLongestCommand = 124;
constexpr size_t kBlock = 1024 * 1024;
constexpr size_t kWindow = 2 * 1024 * 1024;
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

// The kernel cannot copy between these files (another file system, a
// special file, an old kernel): read and write do.
bool KernelCannotCopy(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF || error == EPERM;
}

// Sets the disk writing the bytes just written to the news file, so that it
// works while the copy goes on and the flush before the rename finds little
// left to do. Not a flush: nothing is waited for, and a write error it meets
// shows again in that flush.
void StartWriteback(int fd, off64_t offset, off64_t size) {
  if (size > 0) sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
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

// Byte for byte, as cheaply as the file system allows: a file system that
// shares blocks (btrfs, XFS) clones the file without moving a byte; else the
// kernel copies; else read and write. Each falls back to the next silently.
Outcome CopyBytes(int from, int to, bool writeback) {
  if (ioctl(to, FICLONE, from) == 0) return {};
  // A clone that failed part way may have left bytes behind.
  struct stat info{};
  if (fstat(to, &info) == 0 && S_ISREG(info.st_mode) && info.st_size != 0 && ftruncate(to, 0) != 0) {
    return FailedWriting();
  }
  off64_t written = 0;
  for (bool first = true;; first = false) {
    ShowWhileWorking();
    const ssize_t n = copy_file_range(from, nullptr, to, nullptr, kBlock, 0);
    if (n > 0) {
      if (writeback) StartWriteback(to, written, n);
      written += n;
      continue;
    }
    if (n == 0 && !first) return {};
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && !KernelCannotCopy(errno)) return errno == EIO ? Failed("Device I/O error") : FailedWriting();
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

// A mapped window whose file shrank under it, or whose disk could not
// deliver a page, raises SIGBUS while it is scanned; the scan then ends as a
// failed read does, instead of the run.
sigjmp_buf* scanJump = nullptr;
void OnBusError(int) { siglongjmp(*scanJump, 1); }

constexpr size_t kUnreadable = SIZE_MAX;

// Where the first Ctrl-Z stands among size bytes at data: its position,
// size when there is none, kUnreadable when the bytes could not be read.
size_t FindMark(const char* data, size_t size) {
  sigjmp_buf jump;
  struct sigaction handler{}, previous{};
  handler.sa_handler = OnBusError;
  sigemptyset(&handler.sa_mask);
  sigaction(SIGBUS, &handler, &previous);
  scanJump = &jump;
  volatile size_t found = kUnreadable;
  if (sigsetjmp(jump, 1) == 0) {
    const void* mark = std::memchr(data, kCtrlZ, size);
    found = mark ? static_cast<size_t>(static_cast<const char*>(mark) - data) : size;
  }
  scanJump = nullptr;
  sigaction(SIGBUS, &previous, nullptr);
  return found;
}

// Text mode: each source up to its first Ctrl-Z, then one Ctrl-Z. A file is
// looked at in windows of a few megabytes, mapped (or read, where it cannot
// be mapped), only to find the mark; the kernel copies the bytes before it.
// So the old news never passes through a buffer of the program's, and memory
// stays at one window however large the news grows.
class Join {
 public:
  Join(int to, bool writeback) : to_(to), writeback_(writeback) {}

  Outcome Add(int from) {
    struct stat info{};
    if (fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) return AddStream(from);
    for (off_t offset = 0; offset < info.st_size; offset += static_cast<off_t>(kWindow)) {
      ShowWhileWorking();
      const size_t whole = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(kWindow), info.st_size - offset));
      size_t size = whole;
      void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, from, offset);
      const char* data = static_cast<const char*>(mapping);
      if (mapping == MAP_FAILED) {
        Outcome outcome;
        const ssize_t n = ReadWindow(from, offset, size, &outcome);
        if (n < 0) return outcome;
        if (n == 0) return {};  // shrunk since it was measured: that is its end
        size = static_cast<size_t>(n);
        data = buffer_.data();
      }
      const size_t keep = FindMark(data, size);
      const Outcome moved = keep == kUnreadable ? Failed(ErrorMessage(EIO, false)) : Move(from, offset, data, keep);
      if (mapping != MAP_FAILED) munmap(mapping, size);
      if (!moved.Ok() || keep < whole) return moved;  // the mark, or the file's end as read
    }
    return {};
  }

  Outcome Finish() { return WriteAll(to_, &kCtrlZ, 1); }

 private:
  ssize_t ReadWindow(int from, off_t offset, size_t size, Outcome* outcome) {
    buffer_.resize(kWindow);
    for (;;) {
      const ssize_t n = pread(from, buffer_.data(), size, offset);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) *outcome = Failed(ErrorMessage(errno, false));
      return n;
    }
  }

  // A device or a pipe has no windows: it is read as it comes.
  Outcome AddStream(int from) {
    buffer_.resize(kWindow);
    for (;;) {
      ShowWhileWorking();
      Outcome outcome;
      const ssize_t n = ReadBlock(from, buffer_, &outcome);
      if (n <= 0) return outcome;
      const void* mark = std::memchr(buffer_.data(), kCtrlZ, static_cast<size_t>(n));
      const size_t keep = mark ? static_cast<size_t>(static_cast<const char*>(mark) - buffer_.data()) : static_cast<size_t>(n);
      if (Outcome written = WriteAll(to_, buffer_.data(), keep); !written.Ok()) return written;
      Written(keep);
      if (mark) return {};
    }
  }

  // Moves size bytes of from, starting at offset; data holds the same bytes
  // as they were scanned. The kernel copies them while it can; where it
  // cannot, or the source has shrunk since, data's bytes are written.
  Outcome Move(int from, off_t offset, const char* data, size_t size) {
    size_t moved = 0;
    while (kernelCopies_ && moved < size) {
      off64_t at = offset + static_cast<off64_t>(moved);
      const ssize_t n = copy_file_range(from, &at, to_, nullptr, size - moved, 0);
      if (n > 0) {
        moved += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) break;
      if (!KernelCannotCopy(errno)) return errno == EIO ? Failed("Device I/O error") : FailedWriting();
      kernelCopies_ = false;
    }
    if (Outcome written = WriteAll(to_, data + moved, size - moved); !written.Ok()) return written;
    Written(size);
    return {};
  }

  void Written(size_t size) {
    if (writeback_) StartWriteback(to_, written_, static_cast<off64_t>(size));
    written_ += static_cast<off64_t>(size);
  }

  int to_;
  bool writeback_;
  bool kernelCopies_ = true;
  off64_t written_ = 0;
  std::vector<char> buffer_;  // only where a window cannot be mapped
};

Outcome JoinText(const std::vector<FileHandle>& sources, int to, bool writeback) {
  Join join(to, writeback);
  for (const FileHandle& source : sources) {
    if (Outcome added = join.Add(source.Get()); !added.Ok()) return added;
  }
  return join.Finish();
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

// writeback: the file is to be flushed at the end (see StartWriteback).
Outcome Fill(const std::vector<FileHandle>& sources, int to, bool writeback) {
  return sources.size() == 1 ? CopyBytes(sources[0].Get(), to, writeback) : JoinText(sources, to, writeback);
}

Outcome Replace(const std::vector<FileHandle>& sources, const ReplaceTarget& target, Durability durability) {
  const char* failure =
      ReplaceFile(target, durability, [&sources, durability](int fd) {
        return Fill(sources, fd, durability == Durability::Durable).failure;
      });
  return failure ? Failed(failure) : Outcome{};
}

// A temporary of the run is its own file: whatever stands under its name is
// replaced, never followed.
Outcome CopyToScratch(const std::vector<FileHandle>& sources, const Text& name) {
  if (TrimBlanks(name).empty()) return Failed("Bad file name");
  const std::optional<std::string> path = ResolveName(name);
  if (!path) return Failed("Path not found");
  struct stat info{};
  const bool exists = lstat(path->c_str(), &info) == 0;
  return Replace(sources, ReplaceTarget{*path, name, exists ? &info : nullptr}, Durability::Scratch);
}

// A device or pipe cannot be renamed over; it is written in place.
Outcome WriteInPlace(const std::vector<FileHandle>& sources, const Destination& destination) {
  FileHandle handle(open(destination.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (handle.Get() < 0) return FailedWriting();
  Outcome outcome = Fill(sources, handle.Get(), false);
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
  if (command.scratch) {
    const Outcome outcome = CopyToScratch(sources, command.destination);
    return outcome.Ok() ? outcome : about(outcome, ResolveName(command.destination).value_or(command.destination));
  }
  Destination destination;
  if (Outcome found = FindDestination(command.destination, &destination); !found.Ok()) {
    return about(found, destination.path.empty() ? command.destination : destination.path);
  }
  const Outcome outcome =
      destination.exists && !destination.regular
          ? WriteInPlace(sources, destination)
          : Replace(sources, ReplaceTarget{destination.path, command.destination, destination.exists ? &destination.info : nullptr},
                    Durability::Durable);
  return outcome.Ok() ? outcome : about(outcome, destination.path);
}

}  // namespace

Command Command::Copy(std::vector<Text> sources, Text destination, Text text) {
  const bool toNul = EndsInNul(text);
  return Command{Kind::Copy, std::move(sources), std::move(destination), toNul, std::move(text), false};
}

Command Command::ScratchCopy(std::vector<Text> sources, Text destination, Text text) {
  Command command = Copy(std::move(sources), std::move(destination), std::move(text));
  command.scratch = true;
  return command;
}

Command Command::Delete(Text name, Text text) {
  const bool toNul = EndsInNul(text);
  return Command{Kind::Delete, {std::move(name)}, Text(), toNul, std::move(text), false};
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
