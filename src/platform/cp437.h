// The 256 glyphs of code page 437 as Unicode code points, and UTF-8.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace yarchrn {

// Codes 1 to 31 and 127 give their graphic forms; 0 gives a blank.
char32_t Cp437ToUnicode(uint8_t code);
std::string Cp437ToUtf8(uint8_t code);
// Text of code page 437 bytes as UTF-8, every byte a glyph.
std::string TextToUtf8(const std::string& text);

// The glyph on a terminal that cannot show Unicode: ASCII as itself, line
// drawing as "+", "-" and "|", every other glyph as "?", 0 as a blank.
char Cp437ToAscii(uint8_t code);

// The code of a typed character that code page 437 has above 127; none for
// anything else (ASCII is typed as itself, never through this).
std::optional<uint8_t> UnicodeToCp437(char32_t codePoint);

// True when the user's locale (LC_CTYPE from the environment) is UTF-8.
bool LocaleIsUtf8();

// One code point as UTF-8.
std::string Utf8Of(char32_t codePoint);

}  // namespace yarchrn
