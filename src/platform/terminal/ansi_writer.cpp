// Cursor moves, colours and glyphs as the shortest sequences that get there
// from what the terminal shows now.
#include "platform/terminal/ansi_writer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/terminal/console.h"
#include "platform/codes/cp437.h"

namespace yarchrn {

void AnsiWriter::Open(int fd, bool utf8, bool sixteenColours) {
  fd_ = fd;
  sixteenColours_ = sixteenColours;
  for (int code = 0; code < 256; ++code) {
    auto ch = static_cast<uint8_t>(code);
    glyphs_[code] = utf8 ? Cp437ToUtf8(ch) : std::string(1, Cp437ToAscii(ch));
  }
}

void AnsiWriter::Csi(int n, char final) {
  out_ += "\x1b[";
  if (n != 1) out_ += std::to_string(n);
  out_ += final;
}

void AnsiWriter::MoveTo(int r, int c) {
  if (r == row_ && c == column_) return;
  if (r == row_ && column_ > 0) {
    if (c == 1) {
      out_ += '\r';
    } else if (c > column_) {
      Csi(c - column_, 'C');
    } else {
      Csi(column_ - c, 'D');
    }
  } else if (c == column_ && row_ > 0) {
    if (r > row_) Csi(r - row_, 'B'); else Csi(row_ - r, 'A');
  } else {
    out_ += "\x1b[";
    if (r != 1 || c != 1) out_ += std::to_string(r);
    if (c != 1) out_ += ";" + std::to_string(c);
    out_ += 'H';
  }
  row_ = r;
  column_ = c;
}

void AnsiWriter::SetAttribute(Attribute attribute) {
  out_ += AttributeSgr(attribute, sixteenColours_ ? SgrTarget::Terminal16 : SgrTarget::Terminal8, colours_);
}

std::optional<Attribute> AnsiWriter::ColoursInForce() const {
  if (colours_.foreground < 0 || colours_.background < 0 || colours_.blink < 0) return std::nullopt;
  return Attribute(colours_.foreground, colours_.background, colours_.blink != 0);
}

void AnsiWriter::Put(uint8_t ch) {
  out_ += glyphs_[ch];
  if (column_ > 0) column_ = column_ < Console::kColumns ? column_ + 1 : 0;
}

void AnsiWriter::ShowCursor(bool visible) {
  if (cursorVisible_ == int{visible}) return;
  out_ += visible ? "\x1b[?25h" : "\x1b[?25l";
  cursorVisible_ = visible;
}

void AnsiWriter::AutoWrap(bool on) { out_ += on ? "\x1b[?7h" : "\x1b[?7l"; }

void AnsiWriter::BracketPastes(bool on) {
  if (pastesBracketed_ == on) return;
  out_ += on ? "\x1b[?2004h" : "\x1b[?2004l";
  pastesBracketed_ = on;
}

void AnsiWriter::Beep() { out_ += '\a'; }

void AnsiWriter::ResetAttributes() {
  out_ += kResetSgr;
  colours_ = {.foreground = -1, .background = -1, .blink = 0, .bold = 0};
}

void AnsiWriter::EraseScreen() {
  out_ += "\x1b[H\x1b[2J";
  row_ = column_ = 0;
}

void AnsiWriter::EraseUpTo(int row, int column) {
  out_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H\x1b[1J";
  row_ = column_ = 0;
}

void AnsiWriter::EraseFrom(int row) {
  out_ += "\x1b[" + std::to_string(row) + "H\x1b[J";
  row_ = column_ = 0;
}

void AnsiWriter::Write(std::string_view bytes) {
  out_ += bytes;
  row_ = column_ = 0;
}

void AnsiWriter::Forget() {
  row_ = column_ = 0;
  colours_ = {};
}

void AnsiWriter::Flush() {
  size_t done = 0;
  while (done < out_.size() && !dead_) {
    ssize_t n = write(fd_, out_.data() + done, out_.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd_, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) dead_ = true;
    } else {
      dead_ = true;  // EIO, EPIPE: the terminal has gone away
    }
  }
  out_.clear();
}

std::string AnsiWriter::Ending(int rows, bool pastesBracketed) {
  std::string s = "\x1b[0m\x1b[?25h\x1b[?7h";
  if (pastesBracketed) s += "\x1b[?2004l";
  if (rows > Console::kRows) {
    s += "\x1b[" + std::to_string(Console::kRows + 1) + "H";
  } else {
    s += "\x1b[" + std::to_string(rows) + "H\r\n";
  }
  return s;
}

}  // namespace yarchrn
