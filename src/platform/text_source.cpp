// A text file read a piece at a time, stopping at its first Ctrl-Z.
#include "platform/text_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/escape.h"
#include "platform/fatal.h"
#include "platform/names.h"
#include "platform/path_walk.h"
#include "platform/posix_io.h"
#include "platform/text_stream.h"

namespace yarchrn {

namespace {

constexpr size_t kPieceSize = 16384;

// The install's refusals of a stream, in the viewer's words.
StreamAdvice ViewerAdvice() {
  return {.terminal = "name the file, or redirect it (yarchrn-view - < NEWS)",
          .fifo = "run the viewer as the user who writes to it"};
}

// A run as root, from cron say, reads through no link that another user
// could change under it (path_walk.h), and only a file as a file, as the
// install reads its text file: the file it shows, or exports for the
// board's web site, is not swapped for /etc/shadow. Other runs open the
// name as the kernel does.
int OpenChecked(const std::string& path) {
  if (geteuid() != 0) return OpenForReading(path);
  WalkedPath walked;
  if (const Problem problem = WalkPath(path, &walked); !problem.Ok()) {
    if (problem.reason.empty()) {
      errno = ENOENT;
      return -1;
    }
    throw TextSourceError{"open", Escaped(problem.file) + ": " + problem.reason};
  }
  if (!walked.Exists() || S_ISDIR(walked.Info().st_mode)) {
    errno = walked.Exists() ? EISDIR : ENOENT;
    return -1;
  }
  // A FIFO is a stream, and a device is one only by its own name.
  if (!S_ISREG(walked.Info().st_mode)) {
    throw TextSourceError{"open", "not a file (a run as root reads a device only by its own name, never through a link)"};
  }
  // Nothing else may make the open wait: the file may have been swapped.
  return walked.Open(O_RDONLY | O_NOCTTY | O_NONBLOCK);
}

int OpenNamed(const std::string& name) {
  int fd = OpenChecked(name);
  if (fd < 0 && errno == ENOENT) {
    const std::optional<std::string> resolved = ResolveName(name);
    if (resolved && *resolved != name) fd = OpenChecked(*resolved);
  }
  return fd;
}

}  // namespace

TextSource::TextSource(const std::string& name) {
  // Streams by the install's rules: the program's own descriptors as they
  // come, a FIFO opened without waiting (and none that another user may
  // hold open, for root), a character device by its own name.
  std::optional<TextStream> stream;
  try {
    stream = OpenTextStream(name, ViewerAdvice());
  } catch (const FatalError& error) {
    throw TextSourceError{"open", error.Message()};
  }
  if (stream && !stream->refusal.empty()) throw TextSourceError{"open", Escaped(stream->refusal)};
  if (stream) {
    fd_ = stream->fd;
    owned_ = stream->owned;
  } else {
    fd_ = OpenNamed(name);
    if (fd_ < 0) throw TextSourceError{"open", std::strerror(errno)};
  }
  struct stat info{};
  const bool standardInput = !owned_ && fd_ == STDIN_FILENO;
  bounded_ = !standardInput && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode));
}

TextSource::~TextSource() {
  if (owned_) close(fd_);
}

bool TextSource::Read(std::string& piece) {
  piece.resize(kPieceSize);
  const ssize_t count = ended_ ? 0 : ReadBytes(fd_, piece.data(), piece.size());
  if (count < 0) throw TextSourceError{"read", std::strerror(errno)};
  if (ended_ || count == 0) {
    piece.clear();
    return false;
  }
  piece.resize(static_cast<size_t>(count));
  const size_t end = piece.find(kCtrlZ);
  if (end != std::string::npos) {
    piece.resize(end);
    ended_ = true;
  }
  read_ += piece.size();
  if (bounded_ && read_ > kStreamBytes) {
    throw TextSourceError{"read", "it gives more than " + std::to_string(kStreamBytes) +
                                      " bytes (4 MiB), the most read from anything but a file or standard input"};
  }
  return !piece.empty() || !ended_;
}

}  // namespace yarchrn
