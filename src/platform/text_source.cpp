// A text file read a piece at a time, stopping at its first Ctrl-Z.
#include "platform/text_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/escape.h"
#include "platform/names.h"
#include "platform/path_walk.h"
#include "platform/posix_io.h"

namespace yarchrn {

namespace {

constexpr size_t kPieceSize = 16384;

// A run as root, from cron say, reads through no link that another user
// could change under it (path_walk.h): the file it shows, or exports for
// the board's web site, is not swapped for /etc/shadow.
int OpenChecked(const std::string& path) {
  // The program's own descriptors (a pipe, say) are the kernel's to find.
  const bool ownDescriptor = path == "/dev/stdin" || path.rfind("/dev/fd/", 0) == 0 || path.rfind("/proc/self/fd/", 0) == 0;
  if (geteuid() != 0 || ownDescriptor) return OpenForReading(path);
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
  // A FIFO's open would wait for a writer; its reads may wait as usual.
  const int fd = walked.Open(O_RDONLY | O_NONBLOCK);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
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
