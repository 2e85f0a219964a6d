// The bytes of a copy are moved by the kernel wherever it can move them;
// the program reads only what it must look at, a window at a time.
#include "platform/files/file_copy.h"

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
#include <cstring>
#include <utility>

#include "platform/files/posix_io.h"

namespace yarchrn {

namespace {

constexpr size_t kBlock = 1024 * 1024;
constexpr size_t kWindow = 2 * 1024 * 1024;


// The kernel cannot copy between these files (another file system, a
// special file, an old kernel): read and write do.
bool KernelCannotCopy(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF || error == EPERM;
}

// Sets the disk writing the bytes just written to the file, so that it
// works while the copy goes on and the flush before the rename finds little
// left to do. Not a flush: nothing is waited for, and a write error it meets
// shows again in that flush.
void StartWriteback(int fd, off64_t offset, off64_t size) {
  if (size > 0) sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
}

// Reads one block; 0 at the end of the file, -1 on failure (message set).
ssize_t ReadBlock(int fd, std::vector<char>& buffer, Problem* problem) {
  const ssize_t n = ReadBytes(fd, buffer.data(), buffer.size());
  if (n < 0) *problem = SystemProblem(errno, false);
  return n;
}

// The one loop that moves bytes from one file to another: the kernel
// copies them while it can (copy_file_range), else they are read and
// written. Where the caller has looked at the bytes already (data), what the
// kernel does not copy is written from there instead of being read again.
class Mover {
 public:
  static constexpr off64_t kToEnd = -1;
  // From at *offset (at its own position, which moves on, when offset is
  // null), length bytes or, with kToEnd, to its end.
  struct Piece {
    int from;
    off64_t* offset = nullptr;
    off64_t length = kToEnd;
    const char* data = nullptr;  // the same bytes, as the caller read them
    // Each piece read turned into what is written (never by the kernel).
    const RangeConversion* convert = nullptr;
  };

  Mover(int to, bool writeback, CopyProgress working = {}) : to_(to), writeback_(writeback), working_(std::move(working)) {}

  // A source that ends before length bytes is a read error, unless data
  // holds the rest.
  Problem Move(const Piece& piece) {
    const bool toEnd = piece.length == kToEnd;
    off64_t moved = 0;
    bool kernel = kernelCopies_ && piece.convert == nullptr;
    for (bool first = true; toEnd || moved < piece.length; first = false) {
      if (toEnd && working_) working_();
      const size_t size = toEnd ? kBlock : static_cast<size_t>(std::min<off64_t>(piece.length - moved, kBlock));
      ssize_t n = 0;
      if (kernel) {
        n = copy_file_range(piece.from, piece.offset, to_, nullptr, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && !KernelCannotCopy(errno)) return FailedWriting();
        if (n < 0) kernelCopies_ = false;
        // Some files (in /proc, say) tell the kernel they are empty: they are
        // read instead.
        if (n < 0 || (n == 0 && first && toEnd)) {
          kernel = false;
          continue;
        }
      } else if (piece.data != nullptr) {
        const size_t rest = static_cast<size_t>(piece.length - moved);
        if (!WriteAll(to_, piece.data + moved, rest)) return FailedWriting();
        Written(rest);
        return {};
      } else {
        buffer_.resize(kBlock);
        n = piece.offset ? ReadBytesAt(piece.from, buffer_.data(), size, *piece.offset)
                         : ReadBytes(piece.from, buffer_.data(), size);
        if (n < 0) return SystemProblem(errno, false);
        if (n > 0 && piece.convert) {
          converted_.clear();
          const bool last = !toEnd && moved + n >= piece.length;
          (*piece.convert)(std::string_view(buffer_.data(), static_cast<size_t>(n)), last, converted_);
          if (!WriteAll(to_, converted_.data(), converted_.size())) return FailedWriting();
        } else if (n > 0 && !WriteAll(to_, buffer_.data(), static_cast<size_t>(n))) {
          return FailedWriting();
        }
        if (piece.offset) *piece.offset += n;
      }
      if (n == 0) {
        if (toEnd) return {};
        if (piece.data == nullptr) return SystemProblem(EIO, false);  // shorter than it was
        kernel = false;  // shrunk since it was scanned: the rest as it was scanned
        continue;
      }
      Written(static_cast<size_t>(n));
      moved += n;
    }
    return {};
  }

  // Bytes written to the destination without the mover.
  void Written(size_t size) {
    if (writeback_) StartWriteback(to_, written_, static_cast<off64_t>(size));
    written_ += static_cast<off64_t>(size);
  }

 private:
  int to_;
  bool writeback_;
  CopyProgress working_;
  bool kernelCopies_ = true;
  off64_t written_ = 0;
  std::vector<char> buffer_;  // only where the kernel cannot copy
  std::string converted_;
};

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
// So an old file joined behind a new block never passes through a buffer of
// the program's, and memory stays at one window however large it grows.
class Join {
 public:
  Join(int to, bool writeback, const CopyProgress& working) : to_(to), working_(working), mover_(to, writeback) {}

  Problem Add(int from, off_t start) {
    struct stat info{};
    if (fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) return AddStream(from, start);
    for (off_t offset = start; offset < info.st_size; offset += static_cast<off_t>(kWindow)) {
      Working();
      const size_t whole = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(kWindow), info.st_size - offset));
      size_t size = whole;
      // A mapping starts on a page: a source from past its start is mapped
      // from the page before.
      const size_t lead = static_cast<size_t>(offset % static_cast<off_t>(sysconf(_SC_PAGESIZE)));
      void* mapping = mmap(nullptr, lead + size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, from, offset - static_cast<off_t>(lead));
      const char* data = mapping == MAP_FAILED ? nullptr : static_cast<const char*>(mapping) + lead;
      if (mapping == MAP_FAILED) {
        Problem problem;
        const ssize_t n = ReadWindow(from, offset, size, &problem);
        if (n < 0) return problem;
        if (n == 0) return {};  // shrunk since it was measured: that is its end
        size = static_cast<size_t>(n);
        data = buffer_.data();
      }
      const size_t keep = FindMark(data, size);
      Problem moved = keep == kUnreadable ? SystemProblem(EIO, false) : Move(from, offset, data, keep);
      if (mapping != MAP_FAILED) munmap(mapping, lead + size);
      if (!moved.Ok() || keep < whole) return moved;  // the mark, or the file's end as read
    }
    return {};
  }

  Problem Finish() { return WriteAll(to_, &kCtrlZ, 1) ? Problem{} : FailedWriting(); }

 private:
  ssize_t ReadWindow(int from, off_t offset, size_t size, Problem* problem) {
    buffer_.resize(kWindow);
    const ssize_t n = ReadBytesAt(from, buffer_.data(), size, offset);
    if (n < 0) *problem = SystemProblem(errno, false);
    return n;
  }

  // A device or a pipe has no windows: it is read as it comes.
  Problem AddStream(int from, off_t skip) {
    buffer_.resize(kWindow);
    for (;;) {
      Working();
      Problem problem;
      const ssize_t n = ReadBlock(from, buffer_, &problem);
      if (n <= 0) return problem;
      const void* mark = std::memchr(buffer_.data(), kCtrlZ, static_cast<size_t>(n));
      const size_t keep = mark ? static_cast<size_t>(static_cast<const char*>(mark) - buffer_.data()) : static_cast<size_t>(n);
      const size_t skipped = std::min(static_cast<size_t>(skip), keep);
      skip -= static_cast<off_t>(skipped);
      if (!WriteAll(to_, buffer_.data() + skipped, keep - skipped)) return FailedWriting();
      mover_.Written(keep - skipped);
      if (mark) return {};
    }
  }

  // Moves size bytes of from, starting at offset; data holds the same bytes
  // as they were scanned.
  Problem Move(int from, off_t offset, const char* data, size_t size) {
    off64_t at = offset;
    return mover_.Move({.from = from, .offset = &at, .length = static_cast<off64_t>(size), .data = data});
  }

  void Working() const {
    if (working_) working_();
  }

  int to_;
  CopyProgress working_;
  Mover mover_;
  std::vector<char> buffer_;  // only where a window cannot be mapped
};

}  // namespace

Problem JoinText(const std::vector<JoinSource>& sources, int to, bool writeback, const CopyProgress& working) {
  Join join(to, writeback, working);
  for (const JoinSource& source : sources) {
    if (Problem added = join.Add(source.fd, source.from); !added.Ok()) return added;
  }
  return join.Finish();
}

Problem CopyRange(int from, off_t offset, off_t length, int to) {
  off64_t at = offset;
  return Mover(to, false).Move({.from = from, .offset = &at, .length = length});
}

Problem CopyRangeConverted(int from, off_t offset, off_t length, int to, const RangeConversion& convert) {
  off64_t at = offset;
  return Mover(to, false).Move({.from = from, .offset = &at, .length = length, .convert = &convert});
}

// A file system that shares blocks (btrfs, XFS) clones the file without
// moving a byte; else the kernel copies; else read and write. Each falls
// back to the next silently.
Problem CopyBytes(int from, int to, bool writeback, const CopyProgress& working) {
  if (ioctl(to, FICLONE, from) == 0) return {};
  // A clone that failed part way may have left bytes behind.
  struct stat info{};
  if (fstat(to, &info) == 0 && S_ISREG(info.st_mode) && info.st_size != 0 && ftruncate(to, 0) != 0) {
    return FailedWriting();
  }
  return Mover(to, writeback, working).Move({.from = from});
}

}  // namespace yarchrn
