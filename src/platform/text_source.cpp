#include "platform/text_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/names.h"

namespace yarchrn {

namespace {

constexpr size_t kPieceSize = 16384;
constexpr char kEndOfFile = 26;

int OpenForReading(const std::string& name) {
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    const std::optional<std::string> resolved = ResolveName(name);
    if (resolved && *resolved != name) {
      fd = open(resolved->c_str(), O_RDONLY | O_CLOEXEC);
    }
  }
  return fd;
}

}  // namespace

TextSource::TextSource(const std::string& name) {
  fd_ = OpenForReading(name);
  if (fd_ < 0) throw TextSourceError{"open", std::strerror(errno)};
  struct stat info{};
  if (fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd_);
    fd_ = -1;
    throw TextSourceError{"open", std::strerror(EISDIR)};
  }
}

TextSource::~TextSource() {
  if (fd_ >= 0) close(fd_);
}

bool TextSource::Read(std::string& piece) {
  piece.resize(kPieceSize);
  ssize_t count = 0;
  while (!ended_ && (count = read(fd_, piece.data(), piece.size())) < 0) {
    if (errno != EINTR) throw TextSourceError{"read", std::strerror(errno)};
  }
  if (ended_ || count == 0) {
    piece.clear();
    return false;
  }
  piece.resize(static_cast<size_t>(count));
  const size_t end = piece.find(kEndOfFile);
  if (end != std::string::npos) {
    piece.resize(end);
    ended_ = true;
  }
  return !piece.empty() || !ended_;
}

}  // namespace yarchrn
