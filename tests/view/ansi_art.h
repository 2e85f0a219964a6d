// A piece of ANSI art that moves the cursor about, for the tests of ANSI
// written in other boards' codes: a first screen long enough to scroll,
// a clear, then a screen drawn with every move an ANSI-BBS terminal makes
// (forward, back, up, down, to a position, saved and restored both ways),
// erases in its line, colours with blink and bright, code page 437 glyphs,
// text that looks like other boards' codes, a row of 80 columns before an
// empty one, and a row that wraps.
#pragma once
#include <string>

#include "platform/codes/cp437.h"

namespace yarchrn::testing {

inline std::string AnsiArt() {
  std::string art = "\x1B[0;1;36mThe first screen\x1B[0m\r\n";
  for (int row = 2; row <= 30; ++row) art += "\x1B[3" + std::to_string(row % 7 + 1) + "mrow " + std::to_string(row) + "\r\n";
  // Up to the top of the screen: the rows above it have scrolled away.
  art += "\x1B[30A\x1B[1;33mtop\x1B[0m\r\n";
  art += "\x1B[2J\x1B[H";
  art += "\x1B[1;37;44m\xDA\xC4\xC4 Box \xC4\xC4\xBF\x1B[0m\r\n";
  art += "Black\x1B[12CBlack\x1B[5D|12 `1F @X1F \x01" "A\r\n";
  art += "\x1B[5;10H\x1B[1;33mStar\x1B[0m\x1B[2A\x1B[31mup\x1B[3Dleft\x1B[2Bdown";
  art += "\x1B[s\x1B[8;1H\x1B[32msaved\x1B[u\x1B[35m<back\x1B" "7\x1B[9;70Hseven\x1B" "8>\x1B[0m";
  art += "\x1B[6;1H0123456789\x1B[6;5H\x1B[46m\x1B[K\x1B[0m";
  art += "\x1B[7;40H\x1B[41m\x1B[1K\x1B[0m\x1B[7;41H\x1B[5;34;47mblink\x1B[0m";
  art += "\x1B[11;1H\x1B[1;32;40m" + std::string(80, '=') + "\x1B[0m\r\n\r\nafter an empty row\r\n";
  art += std::string(75, '-') + "wraps onto the next row\r\n";
  art += "\x1B[14;20H\x1B[0;1;30m\xB0\xB1\xB2\xDB\x1B[0m\x1B[16;1H";
  return art;
}

// The same in UTF-8.
inline std::string Utf8AnsiArt() {
  std::string utf8;
  for (const char byte : AnsiArt()) {
    const auto code = static_cast<uint8_t>(byte);
    utf8 += code < 0x80 ? std::string(1, byte) : Cp437ToUtf8(code);
  }
  return utf8;
}

}  // namespace yarchrn::testing
