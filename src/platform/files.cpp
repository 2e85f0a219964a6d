// File channels. Input and output go through one large block buffer per
// channel, so a file of any size streams through in constant memory; only
// a single line is held whole, however long it is.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/cp437.h"
#include "platform/fatal.h"
#include "platform/names.h"
#include "platform/replace.h"

namespace yarchrn {

namespace {

constexpr size_t kBlock = 256 * 1024;
constexpr int kNone = -1;
constexpr char kCtrlZ = 26;

bool ParentDirectoryExists(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat info{};
  return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The message for a name that could not be found: the file, or a directory
// on the way to it.
const char* MissingMessage(const std::string& path) {
  return ParentDirectoryExists(path) ? "File not found" : "Path not found";
}

// Writes all bytes, retrying on interruption. On failure returns false with
// errno set and *written telling how much did reach the file.
bool WriteAll(int fd, const char* data, size_t size, size_t* written) {
  *written = 0;
  while (*written < size) {
    const ssize_t n = write(fd, data + *written, size - *written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    *written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

const char* ErrorMessage(int error, bool writing) {
  switch (error) {
    case ENOENT:
      return writing ? "Path not found" : "File not found";
    case ENOTDIR:
    case ELOOP:
      return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return "Path/File access error";
    case ETXTBSY:
    case EBUSY:
      return "Permission denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    case EMFILE:
    case ENFILE:
      return "Too many files";
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return "Bad file name";
    case ENOMEM:
      return "Out of memory";
    default:
      return "Device I/O error";
  }
}

const char* DeleteOneFile(const Text& name) {
  if (TrimBlanks(name).empty()) return "File not found";
  const std::optional<std::string> path = ResolveName(name);
  if (!path) return "Path not found";
  struct stat info{};
  if (stat(path->c_str(), &info) != 0) return errno == ENOENT ? MissingMessage(*path) : ErrorMessage(errno, false);
  if (!S_ISREG(info.st_mode)) return "File not found";
  // A file nobody may write is read-only, as DOS's attribute is, whoever
  // runs the program.
  if ((info.st_mode & 0222) == 0) return "Path/File access error";
  if (unlink(path->c_str()) != 0) return errno == ENOENT ? "File not found" : ErrorMessage(errno, true);
  return nullptr;
}

struct Files::Channel {
  int fd = -1;
  bool output = false;
  std::vector<char> input;  // input: bytes [start, end) not yet read
  size_t start = 0;
  size_t end = 0;
  std::string pending;  // output: bytes not yet written

  // The next byte without taking it, kNone at the physical end.
  int Peek(const char* where) {
    if (start == end && !Fill(where)) return kNone;
    return static_cast<unsigned char>(input[start]);
  }
  bool AtEnd(const char* where) {
    const int next = Peek(where);
    return next == kNone || next == kCtrlZ;
  }
  bool Fill(const char* where) {
    input.resize(kBlock);
    for (;;) {
      const ssize_t n = read(fd, input.data(), input.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fatal(ErrorMessage(errno, false), where);
      start = 0;
      end = static_cast<size_t>(n);
      return n > 0;
    }
  }
  // Takes one line and its line end; line is null when nothing is kept.
  void TakeLine(Text* line, const char* where) {
    for (;;) {
      if (start == end && !Fill(where)) return;
      const char* run = input.data() + start;
      const char* stop = input.data() + end;
      const char* p = run;
      while (p < stop && *p != 0 && *p != '\n' && *p != '\r' && *p != kCtrlZ) ++p;
      if (p > run) {
        if (line) line->append(run, p);
        start += static_cast<size_t>(p - run);
        continue;
      }
      const char byte = *p;
      if (byte == kCtrlZ) return;  // left unread: the file stays at its end
      ++start;
      if (byte == 0) continue;
      TakePartner(byte, where);
      return;
    }
  }
  // A line end of two bytes: CR after LF, or LF after CR. A repeated byte
  // (CR CR, LF LF) is two line ends, an empty line between.
  void TakePartner(char lineEnd, const char* where) {
    if (Peek(where) == (lineEnd == '\r' ? '\n' : '\r')) ++start;
  }
  // Writes out the buffer; what did reach the file leaves the buffer even
  // when the rest fails, so a later attempt never doubles bytes.
  bool Flush() {
    size_t written = 0;
    const bool ok = WriteAll(fd, pending.data(), pending.size(), &written);
    const int error = errno;
    pending.erase(0, written);
    errno = error;
    return ok;
  }
};

Files::Files() = default;

Files::~Files() { CloseAll(); }

Files::Channel& Files::Open(long channel, const char* where) {
  if (channel < 1 || channel > 255 || !channels_[channel]) Fatal("Bad file name or number", where);
  return *channels_[channel];
}

void Files::OpenInput(const Text& name, long channel) {
  if (channel < 1 || channel > 255) Fatal("Bad file name or number", "OpenInput");
  if (channels_[channel]) Fatal("File already open", "OpenInput");
  if (TrimBlanks(name).empty()) Fatal("Bad file name", "OpenInput");
  const std::optional<std::string> path = ResolveName(name);
  if (!path) Fatal("Path not found", "OpenInput");
  const int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fatal(errno == ENOENT ? MissingMessage(*path) : ErrorMessage(errno, false), "OpenInput");
  struct stat info{};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    Fatal("Path/File access error", "OpenInput");  // a directory is not a file
  }
  auto opened = std::make_unique<Channel>();
  opened->fd = fd;
  channels_[channel] = std::move(opened);
}

void Files::OpenOutput(const Text& name, long channel) {
  if (channel < 1 || channel > 255) Fatal("Bad file name or number", "OpenOutput");
  if (channels_[channel]) Fatal("File already open", "OpenOutput");
  if (TrimBlanks(name).empty()) Fatal("Bad file name", "OpenOutput");
  const std::optional<std::string> path = ResolveName(name);
  if (!path) Fatal("Path not found", "OpenOutput");
  // A file nobody may write is read-only, as for Del: root does not
  // overwrite it either.
  struct stat existing{};
  if (stat(path->c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && (existing.st_mode & 0222) == 0) {
    Fatal("Path/File access error", "OpenOutput");
  }
  const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Fatal(ErrorMessage(errno, true), "OpenOutput");
  auto opened = std::make_unique<Channel>();
  opened->fd = fd;
  opened->output = true;
  opened->pending.reserve(kBlock);
  channels_[channel] = std::move(opened);
}

void Files::OpenFreshOutput(const Text& name, long channel) {
  if (channel < 1 || channel > 255) Fatal("Bad file name or number", "OpenOutput");
  if (channels_[channel]) Fatal("File already open", "OpenOutput");
  if (TrimBlanks(name).empty()) Fatal("Bad file name", "OpenOutput");
  const std::optional<std::string> path = ResolveName(name);
  if (!path) Fatal("Path not found", "OpenOutput");
  auto opened = std::make_unique<Channel>();
  opened->fd = CreateFreshFile(*path, "OpenOutput");
  opened->output = true;
  opened->pending.reserve(kBlock);
  channels_[channel] = std::move(opened);
}

Text Files::ReadLine(long channel) {
  Channel& c = Open(channel, "ReadLine");
  if (c.output || c.AtEnd("ReadLine")) Fatal("Input past end of file", "ReadLine");
  Text line;
  c.TakeLine(&line, "ReadLine");
  return line;
}

void Files::SkipLine(long channel) {
  Channel& c = Open(channel, "ReadLine");
  if (c.output || c.AtEnd("ReadLine")) Fatal("Input past end of file", "ReadLine");
  c.TakeLine(nullptr, "ReadLine");
}

bool Files::ReadAsUtf8(long channel) {
  Channel& c = Open(channel, "ReadAsUtf8");
  if (c.output) Fatal("Bad file mode", "ReadAsUtf8");
  const TextChoice choice = TextChoiceFromEnvironment();
  if (choice == TextChoice::Cp437) return false;
  Utf8Guess guess;
  std::vector<char> piece(kBlock);
  for (off_t offset = 0;;) {
    const ssize_t n = pread(c.fd, piece.data(), piece.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fatal(ErrorMessage(errno, false), "ReadAsUtf8");
    if (n == 0) break;
    std::string_view bytes(piece.data(), static_cast<size_t>(n));
    const size_t end = bytes.find(kCtrlZ);
    guess.Feed(bytes.substr(0, end));
    if (end != std::string_view::npos) break;
    offset += n;
  }
  const bool utf8 = choice == TextChoice::Utf8 || guess.Utf8();
  if (utf8 && guess.ByteOrderMark()) {
    for (size_t i = 0; i < kByteOrderMark.size(); ++i) {
      c.Peek("ReadAsUtf8");
      ++c.start;
    }
  }
  return utf8;
}

int32_t Files::ReadNumber(long channel) {
  Channel& c = Open(channel, "ReadNumber");
  if (c.output) Fatal("Input past end of file", "ReadNumber");
  while (c.Peek("ReadNumber") == ' ') ++c.start;
  if (c.AtEnd("ReadNumber")) Fatal("Input past end of file", "ReadNumber");
  Text field;
  int ender = kNone;
  while (!c.AtEnd("ReadNumber")) {
    const int byte = static_cast<unsigned char>(c.input[c.start++]);
    if (byte == ',' || byte == ' ' || byte == '\r' || byte == '\n') {
      ender = byte;
      break;
    }
    if (byte != 0) field += static_cast<char>(byte);
  }
  if (ender == ' ') {
    while (c.Peek("ReadNumber") == ' ') ++c.start;
    const int next = c.Peek("ReadNumber");
    if (next == ',') {
      ++c.start;
    } else if (next == '\r' || next == '\n') {
      ++c.start;
      ender = next;
    }
  }
  if (ender == '\r' || ender == '\n') c.TakePartner(static_cast<char>(ender), "ReadNumber");
  // Out-of-range values saturate; nothing the system reads depends on them.
  const long value = RoundHalfEven(NumberOf(field));
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

bool Files::EndOfFile(long channel) {
  Channel& c = Open(channel, "EndOfFile");
  if (c.output) Fatal("Bad file mode", "EndOfFile");
  return c.AtEnd("EndOfFile");
}

void Files::WriteText(long channel, const Text& text) {
  Channel& c = Open(channel, "WriteText");
  if (!c.output) Fatal("Bad file mode", "WriteText");
  if (c.pending.size() + text.size() > kBlock) {
    if (!c.Flush()) Fatal(ErrorMessage(errno, true), "WriteText");
    if (text.size() >= kBlock) {
      size_t written = 0;
      if (!WriteAll(c.fd, text.data(), text.size(), &written)) {
        const int error = errno;
        c.pending.assign(text, written);  // left for the close to try again
        Fatal(ErrorMessage(error, true), "WriteText");
      }
      return;
    }
  }
  c.pending += text;
}

void Files::WriteLine(long channel, const Text& text) {
  Open(channel, "WriteLine");
  WriteText(channel, text + "\r\n");
}

void Files::CloseFile(long channel) {
  if (channel < 1 || channel > 255) Fatal("Bad file name or number", "CloseFile");
  std::unique_ptr<Channel> c = std::move(channels_[channel]);
  if (!c) return;
  int error = 0;
  if (c->output && !c->Flush()) error = errno;
  if (close(c->fd) != 0 && error == 0 && c->output) error = errno;
  if (error != 0) Fatal(ErrorMessage(error, true), "CloseFile");
}

void Files::CloseAll() noexcept {
  for (std::unique_ptr<Channel>& c : channels_) {
    if (!c) continue;
    if (c->output) c->Flush();
    close(c->fd);
    c.reset();
  }
}

void Files::DeleteFiles(const Text& name) {
  if (const char* message = DeleteOneFile(name)) Fatal(message, "DeleteFiles");
}

}  // namespace yarchrn
