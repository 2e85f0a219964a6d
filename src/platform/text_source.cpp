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
#include "platform/open_to_read.h"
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

// The file as a file, by the install's rules for every run (open_to_read.h):
// through no link that another user could change under a root run, and a
// device only by its own name, so the file a root run shows, or exports for
// the board's web site, is not swapped for /etc/shadow.
int OpenNamed(const std::string& name) {
  ReadFile file = OpenToRead(ResolveName(name).value_or(name));
  switch (file.refusal) {
    case ReadRefusal::None:
      return file.fd.Release();
    case ReadRefusal::Walk:
      if (file.problem.reason.empty()) throw TextSourceError{"open", std::strerror(ENOENT)};
      throw TextSourceError{"open", Escaped(file.problem.file) + ": " + file.problem.reason};
    case ReadRefusal::Missing:
      throw TextSourceError{"open", std::strerror(ENOENT)};
    case ReadRefusal::Directory:
      throw TextSourceError{"open", std::strerror(EISDIR)};
    case ReadRefusal::Unopened:
      throw TextSourceError{"open", std::strerror(file.error != 0 ? file.error : EIO)};
    default:
      throw TextSourceError{"open", "not a file (a device is read only by its own name, never through a link)"};
  }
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
