// Text as yarchrn-news shows it: names in reports, and the entries' titles
// as a caller would read them, never a byte a terminal acts on.
#pragma once
#include <string>
#include <string_view>

#include "platform/text.h"

namespace yarchrn {

// UTF-8 kept; control bytes and bytes that are not UTF-8 as "\x1b".
std::string Escaped(std::string_view bytes);

// Code page 437 text as the board shows it, colours and action macros
// left out (information macros stay as written): as
// UTF-8 glyphs when utf8, else ASCII with other bytes as "\xb3"; control
// bytes escaped either way.
std::string CallerText(const Text& text, bool utf8);

// A JSON string, quotes included, of UTF-8 text.
std::string JsonString(const std::string& utf8);

}  // namespace yarchrn
