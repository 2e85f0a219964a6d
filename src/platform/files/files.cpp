// File channels. Input and output go through one large block buffer per
// channel, so a file of any size streams through in constant memory; only
// a single line is held whole, however long it is.
#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/codes/cp437.h"
#include "platform/run/fatal.h"
#include "platform/files/names.h"
#include "platform/files/open_to_read.h"
#include "platform/files/posix_io.h"
#include "platform/files/replace.h"

namespace yarchrn {

namespace {

constexpr size_t kBlock = 256 * 1024;
constexpr int kNone = -1;

}  // namespace

struct Files::Channel {
  int fd = -1;              // none for a text read whole beforehand
  bool output = false;
  std::string text;         // input without a file: the bytes from textAt on not yet taken
  size_t textAt = 0;
  std::optional<ByteOrder> utf16;  // input decoded from UTF-16 to UTF-8
  std::string undecoded;    // UTF-16 bytes taken that make no character yet
  std::vector<char> input;  // input: bytes [start, end) not yet read
  size_t start = 0;
  size_t end = 0;
  std::string pending;  // output: bytes not yet written
  bool lineCut = false;  // the last line read had more than kLongestLine bytes

  // The next byte without taking it, kNone at the physical end.
  int Peek(const char* where) {
    if (start == end && !Fill(where)) return kNone;
    return static_cast<unsigned char>(input[start]);
  }
  bool AtEnd(const char* where) {
    const int next = Peek(where);
    return next == kNone || next == kCtrlZ;
  }
  // The next bytes of the file or the text as they stand.
  size_t TakeRaw(char* into, size_t size, const char* where) {
    if (fd < 0) {
      const size_t n = std::min(size, text.size() - textAt);
      std::copy_n(text.data() + textAt, n, into);
      textAt += n;
      return n;
    }
    const ssize_t n = ReadBytes(fd, into, size);
    if (n < 0) Fatal(ErrorMessage(errno, false), where);
    return static_cast<size_t>(n);
  }
  // Bytes at an offset of the file or the text, taking nothing.
  size_t PeekRaw(char* into, size_t size, off_t offset, const char* where) const {
    if (fd < 0) {
      const size_t from = std::min(static_cast<size_t>(offset), text.size());
      const size_t n = std::min(size, text.size() - from);
      std::copy_n(text.data() + from, n, into);
      return n;
    }
    const ssize_t n = ReadBytesAt(fd, into, size, offset);
    if (n < 0) Fatal(ErrorMessage(errno, false), where);
    return static_cast<size_t>(n);
  }
  bool Fill(const char* where) {
    input.resize(kBlock);
    start = 0;
    if (!utf16) {
      end = TakeRaw(input.data(), input.size(), where);
      return end > 0;
    }
    // Two bytes of UTF-16 give at most three of UTF-8: half a block read
    // fits the block decoded.
    std::string decoded;
    while (decoded.empty()) {
      const size_t had = undecoded.size();
      undecoded.resize(had + kBlock / 2);
      const size_t n = TakeRaw(undecoded.data() + had, kBlock / 2, where);
      undecoded.resize(had + n);
      decoded = TakeUtf16(undecoded, *utf16, n == 0);
      if (n == 0) break;
    }
    input.assign(decoded.begin(), decoded.end());
    end = input.size();
    return end > 0;
  }
  // Takes one line and its line end, keeping at most kLongestLine bytes of
  // it; line is null when nothing is kept.
  void TakeLine(Text* line, const char* where) {
    lineCut = false;
    for (;;) {
      if (start == end && !Fill(where)) return;
      const char* run = input.data() + start;
      const char* stop = input.data() + end;
      const char* p = run;
      while (p < stop && *p != 0 && *p != '\n' && *p != '\r' && *p != kCtrlZ) ++p;
      if (p > run) {
        if (line) {
          const size_t room = kLongestLine - std::min(line->size(), kLongestLine);
          const auto length = static_cast<size_t>(p - run);
          line->append(run, std::min(length, room));
          lineCut = lineCut || length > room;
        }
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

void Files::CheckFreeChannel(long channel, const Text& name, const char* where) const {
  if (channel < 1 || channel > 255) Fatal("Bad file name or number", where);
  if (channels_[channel]) Fatal("File already open", where);
  if (TrimBlanks(name).empty()) Fatal("Bad file name", where);
}

std::string Files::FreeChannelPath(long channel, const Text& name, const char* where) const {
  CheckFreeChannel(channel, name, where);
  const std::optional<std::string> path = ResolveName(name);
  if (!path) Fatal("Path not found", where);
  return *path;
}

void Files::Attach(long channel, int fd, bool output) {
  auto opened = std::make_unique<Channel>();
  opened->fd = fd;
  opened->output = output;
  if (output) opened->pending.reserve(kBlock);
  channels_[channel] = std::move(opened);
}

void Files::OpenInput(const Text& name, long channel) {
  const std::string path = FreeChannelPath(channel, name, "OpenInput");
  // Read through no link that another user could change under the run, and
  // only a file as one: a FIFO or a device put in its place must neither
  // hold the run at the open nor feed it without end.
  ReadFile file = OpenToRead(path);
  if (file.refusal == ReadRefusal::Walk) Fatal(file.problem.message, "OpenInput", {file.problem.file, file.problem.reason});
  if (!file.Ok()) Fatal(file.problem.message, "OpenInput");
  Attach(channel, file.fd.Release(), false);
}

FileHandle Files::OpenFreshOutput(const Text& name, long channel) {
  return AttachFresh(FreeChannelPath(channel, name, "OpenOutput"), channel);
}

FileHandle Files::OpenScratchOutput(const std::string& name, long channel) {
  CheckFreeChannel(channel, name, "OpenOutput");
  return AttachFresh(name, channel);
}

FileHandle Files::AttachFresh(const std::string& path, long channel) {
  int fd = -1;
  if (const Problem problem = CreateFreshFile(AT_FDCWD, path, AbsolutePath(path), &fd); !problem.Ok()) {
    Fatal(problem.message, "OpenOutput", {problem.file, ""});
  }
  const int kept = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (kept < 0) {
    const int error = errno;
    close(fd);
    Fatal(ErrorMessage(error, true), "OpenOutput");
  }
  Attach(channel, fd, true);
  return FileHandle(kept);
}

void Files::OpenText(Text text, long channel) {
  if (channel < 1 || channel > 255) Fatal("Bad file name or number", "OpenInput");
  if (channels_[channel]) Fatal("File already open", "OpenInput");
  Attach(channel, -1, false);
  channels_[channel]->text = std::move(text);
}

Text Files::ReadLine(long channel) {
  Channel& c = Open(channel, "ReadLine");
  if (c.output || c.AtEnd("ReadLine")) Fatal("Input past end of file", "ReadLine");
  Text line;
  c.TakeLine(&line, "ReadLine");
  return line;
}

bool Files::LineCut(long channel) { return Open(channel, "ReadLine").lineCut; }

void Files::SkipLine(long channel) {
  Channel& c = Open(channel, "ReadLine");
  if (c.output || c.AtEnd("ReadLine")) Fatal("Input past end of file", "ReadLine");
  c.TakeLine(nullptr, "ReadLine");
}

TextEncoding Files::ReadEncoding(long channel) {
  Channel& c = Open(channel, "ReadEncoding");
  if (c.output) Fatal("Bad file mode", "ReadEncoding");
  // UTF-16 says what it is by its mark, and only then can its zero bytes
  // be told from NULs and its line ends found.
  char mark[2] = {};
  if (c.PeekRaw(mark, sizeof mark, 0, "ReadEncoding") == sizeof mark) {
    const std::string_view marked(mark, sizeof mark);
    if (marked == "\xFF\xFE" || marked == "\xFE\xFF") {
      c.utf16 = marked[0] == '\xFF' ? ByteOrder::Little : ByteOrder::Big;
      c.TakeRaw(mark, sizeof mark, "ReadEncoding");
      return TextEncoding::Utf8;
    }
  }
  const std::optional<TextEncoding> choice = TextChoiceFromEnvironment();
  if (choice && choice != TextEncoding::Utf8) return *choice;
  Utf8Guess guess;
  std::vector<char> piece(kBlock);
  for (off_t offset = 0;;) {
    const size_t n = c.PeekRaw(piece.data(), piece.size(), offset, "ReadEncoding");
    if (n == 0) break;
    std::string_view bytes(piece.data(), n);
    const size_t end = bytes.find(kCtrlZ);
    guess.Feed(bytes.substr(0, end));
    if (end != std::string_view::npos) break;
    offset += static_cast<off_t>(n);
  }
  const bool utf8 = choice == TextEncoding::Utf8 || guess.Utf8();
  if (utf8 && guess.ByteOrderMark()) {
    for (size_t i = 0; i < kByteOrderMark.size(); ++i) {
      c.Peek("ReadEncoding");
      ++c.start;
    }
  }
  return utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437;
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
    // The value is not used: a field longer than a line is read past.
    if (byte != 0 && field.size() < kLongestLine) field += static_cast<char>(byte);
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
  if (c->fd >= 0 && close(c->fd) != 0 && error == 0 && c->output) error = errno;
  if (error != 0) Fatal(ErrorMessage(error, true), "CloseFile");
}

void Files::CloseAll() noexcept {
  for (std::unique_ptr<Channel>& c : channels_) {
    if (!c) continue;
    if (c->output) c->Flush();
    if (c->fd >= 0) close(c->fd);
    c.reset();
  }
}

}  // namespace yarchrn
