// The 256 glyphs of code page 437 as Unicode code points, and UTF-8.
#pragma once
#include <cstdint>
#include <string>

namespace yarchrn {

// Codes 1 to 31 and 127 give their graphic forms; 0 gives a blank.
char32_t Cp437ToUnicode(uint8_t code);
std::string Cp437ToUtf8(uint8_t code);
// Text of code page 437 bytes as UTF-8, every byte a glyph.
std::string TextToUtf8(const std::string& text);

}  // namespace yarchrn
