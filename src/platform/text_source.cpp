// A text file read a piece at a time, stopping at its first Ctrl-Z.
#include "platform/text_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/names.h"
#include "platform/posix_io.h"

namespace yarchrn {

namespace {

constexpr size_t kPieceSize = 16384;

int OpenNamed(const std::string& name) {
  int fd = OpenForReading(name);
  if (fd < 0 && errno == ENOENT) {
    const std::optional<std::string> resolved = ResolveName(name);
    if (resolved && *resolved != name) fd = OpenForReading(*resolved);
  }
  return fd;
}

}  // namespace

TextSource::TextSource(const std::string& name) {
  fd_ = OpenNamed(name);
  if (fd_ < 0) throw TextSourceError{"open", std::strerror(errno)};
}

TextSource::~TextSource() {
  if (fd_ >= 0) close(fd_);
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
  return !piece.empty() || !ended_;
}

}  // namespace yarchrn
