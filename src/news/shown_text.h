// Text as yarchrn-news shows it: the entries' titles as a caller would read
// them, never a byte a terminal acts on (the escaping: platform/codes/escape.h).
#pragma once
#include <string>

#include "platform/codes/text.h"

namespace yarchrn {

// Code page 437 text as the board shows it, colours and action macros
// left out (information macros stay as written): as
// UTF-8 glyphs when utf8, else ASCII with other bytes as "\xb3"; control
// bytes escaped either way, as Escaped escapes them (platform/codes/escape.h).
std::string CallerText(const Text& text, bool utf8);

}  // namespace yarchrn
