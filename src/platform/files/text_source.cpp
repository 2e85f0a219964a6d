// A text file read a piece at a time, stopping at its first Ctrl-Z.
#include "platform/files/text_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <algorithm>

#include "platform/codes/escape.h"
#include "platform/files/names.h"
#include "platform/files/open_to_read.h"
#include "platform/files/posix_io.h"
#include "platform/files/text_guess.h"
#include "platform/files/text_stream.h"

namespace yarchrn {

namespace {

constexpr size_t kPieceSize = 16384;

// The file as a file, by the install's rules for every run (open_to_read.h):
// through no link that another user could change under a root run, and a
// device only by its own name, so the file a root run shows, or exports for
// the board's web site, is not swapped for /etc/shadow.
Problem OpenNamed(const std::string& name, int* fd) {
  ReadFile file = OpenToRead(ResolveName(name).value_or(name));
  switch (file.refusal) {
    case ReadRefusal::None:
      *fd = file.fd.Release();
      return {};
    case ReadRefusal::Walk:
      if (file.problem.reason.empty()) return {std::strerror(ENOENT)};
      return {Escaped(file.problem.file) + ": " + file.problem.reason};
    case ReadRefusal::Missing:
      return {std::strerror(ENOENT)};
    case ReadRefusal::Directory:
      return {std::strerror(EISDIR)};
    case ReadRefusal::Unopened:
      return {std::strerror(file.error != 0 ? file.error : EIO)};
    default:
      return {"not a file (a device is read only by its own name, never through a link)"};
  }
}

}  // namespace

Problem TextSource::Open(const std::string& name, const StreamAdvice& advice) {
  // Streams by the install's rules: the program's own descriptors as they
  // come, a FIFO opened without waiting (and none that another user may
  // hold open, for root), a character device by its own name.
  const std::optional<TextStream> stream = OpenTextStream(name, advice);
  if (stream && !stream->problem.Ok()) return stream->problem;
  if (stream && !stream->refusal.empty()) return {Escaped(stream->refusal)};
  int fd = -1;
  bool owned = true;
  if (stream) {
    fd = stream->fd;
    owned = stream->owned;
  } else if (Problem problem = OpenNamed(name, &fd); !problem.Ok()) {
    return problem;
  }
  fd_ = fd;
  owned_ = owned;
  struct stat info{};
  const bool standardInput = !owned_ && fd_ == STDIN_FILENO;
  bounded_ = !standardInput && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode));
  return {};
}

bool TextSource::Info(struct stat* info) const { return fd_ >= 0 && fstat(fd_, info) == 0; }

TextSource::~TextSource() {
  if (owned_ && fd_ >= 0) close(fd_);
}

void TextSource::LookAhead(size_t bytes, std::string* start) {
  std::string piece;
  while (ahead_.size() < bytes) {
    aheadProblem_ = ReadPiece(piece);
    if (!aheadProblem_.Ok() || piece.empty()) break;
    ahead_ += piece;
  }
  *start = ahead_.substr(std::min(skip_, ahead_.size()));
}

// The one look-ahead serves the guess too, for a file as for a stream: the
// bytes are read once and given again by Read.
Problem TextSource::Decide(TextGuess* guess) {
  std::string start;
  LookAhead(kTextLookAhead, &start);
  Utf8Guess look;
  look.Feed(std::string_view(start).substr(0, kTextLookAhead));
  *guess = GuessOf(look, !aheadProblem_.Ok() || ended_);
  skip_ = guess->mark ? kByteOrderMark.size() : 0;
  return {};
}

Problem TextSource::Read(std::string& piece) {
  for (;;) {
    if (!ahead_.empty()) {
      piece = std::move(ahead_);
      ahead_.clear();
    } else if (!aheadProblem_.Ok()) {
      piece.clear();
      return std::exchange(aheadProblem_, Problem{});
    } else if (Problem problem = ReadPiece(piece); !problem.Ok()) {
      return problem;
    }
    const size_t drop = std::min(skip_, piece.size());
    piece.erase(0, drop);
    skip_ -= drop;
    if (!piece.empty() || drop == 0) return {};
  }
}

Problem TextSource::ReadPiece(std::string& piece) {
  piece.clear();
  if (fd_ < 0 || ended_) return {};
  piece.resize(kPieceSize);
  const ssize_t count = ReadBytes(fd_, piece.data(), piece.size());
  if (count < 0) {
    piece.clear();
    return {std::strerror(errno)};
  }
  if (count == 0) {
    piece.clear();
    ended_ = true;
    return {};
  }
  piece.resize(static_cast<size_t>(count));
  const size_t end = piece.find(kCtrlZ);
  if (end != std::string::npos) {
    piece.resize(end);
    ended_ = true;
  }
  read_ += piece.size();
  if (bounded_ && read_ > kStreamBytes) {
    piece.clear();
    ended_ = true;
    return {"it gives more than " + std::to_string(kStreamBytes) +
            " bytes (4 MiB), the most read from anything but a file or standard input"};
  }
  return {};
}

}  // namespace yarchrn
