// Recognising a stream by its name, and reading its lines.
#include "platform/files/text_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/names.h"
#include "platform/files/open_to_read.h"
#include "platform/files/posix_io.h"

namespace yarchrn {

namespace {

constexpr size_t kPiece = 64 * 1024;

// The descriptor that "-", "/dev/stdin", "/dev/fd/N" or "/proc/self/fd/N"
// stands for.
std::optional<int> DescriptorOf(const std::string& name) {
  if (name == "-" || name == "/dev/stdin") return STDIN_FILENO;
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    return std::stoi(digits);
  }
  return std::nullopt;
}

std::string TerminalRefusal(int fd, const StreamAdvice& advice) {
  return fd == STDIN_FILENO ? "standard input is a terminal: " + advice.terminal
                            : "descriptor " + std::to_string(fd) + " is a terminal: pipe the text in";
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::optional<TextStream> OpenTextStream(const std::string& name, const StreamAdvice& advice) {
  if (const std::optional<int> fd = DescriptorOf(name)) {
    struct stat info{};
    if (fstat(*fd, &info) != 0) {
      return TextStream{.refusal = "the program was started without descriptor " + std::to_string(*fd) +
                                   " (a pipe or <(command) gives one)"};
    }
    if (isatty(*fd)) return TextStream{.refusal = TerminalRefusal(*fd, advice)};
    if (S_ISDIR(info.st_mode)) return TextStream{.refusal = "descriptor " + std::to_string(*fd) + " is a directory"};
    return TextStream{.fd = *fd};
  }
  const std::optional<std::string> path = ResolveName(name);
  if (!path) return std::nullopt;
  // A file, or what the walk refuses, is told where the name is read as a
  // file.
  ReadFile file = OpenToRead(*path, ReadRules{.streams = true, .fifoAdvice = advice.fifo});
  switch (file.refusal) {
    case ReadRefusal::None:
      if (!file.stream) return std::nullopt;
      return TextStream{.fd = file.fd.Release(), .owned = true};
    case ReadRefusal::SharedFifo:
      return TextStream{.refusal = ShownPath(name) + " is " + file.problem.reason};
    case ReadRefusal::Terminal:
      return TextStream{.refusal = ShownPath(name) + " is a terminal: pipe the text in"};
    case ReadRefusal::Unopened:
      return TextStream{.problem = {file.problem.message}};
    default:
      return std::nullopt;
  }
}

StreamText ReadTextStream(const TextStream& stream, long maxLines) {
  StreamText text;
  Text& bytes = text.bytes;
  bytes.reserve(kStreamBytes);
  long lines = 0;
  char pendingEnd = 0;  // the line end just read, whose partner may follow
  bool done = false;
  while (!done && bytes.size() < kStreamBytes) {
    const size_t had = bytes.size();
    bytes.resize(had + std::min(kPiece, kStreamBytes - had));
    const ssize_t n = ReadBytes(stream.fd, bytes.data() + had, bytes.size() - had);
    if (n < 0) {
      const int error = errno;
      if (stream.owned) close(stream.fd);
      text.problem = SystemProblem(error, false);
      return text;
    }
    bytes.resize(had + static_cast<size_t>(n));
    text.bytesRead += n;
    done = n == 0;
    for (size_t at = had; at < bytes.size(); ++at) {
      const char c = bytes[at];
      const bool partner = pendingEnd != 0 && IsLineEnd(c) && c != pendingEnd;
      if (c == kCtrlZ || (lines == maxLines && !partner)) {
        text.rest = c != kCtrlZ;
        bytes.resize(at);
        done = true;
        break;
      }
      if (partner) {
        pendingEnd = 0;
      } else if (IsLineEnd(c)) {
        ++lines;
        pendingEnd = c;
      } else {
        pendingEnd = 0;
      }
    }
  }
  if (!done) {
    // At the bound: whether the stream goes on.
    char next = 0;
    text.rest = ReadBytes(stream.fd, &next, 1) == 1 && next != kCtrlZ;
  }
  if (stream.owned) close(stream.fd);
  return text;
}

}  // namespace yarchrn
