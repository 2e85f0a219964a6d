// What a message quotes (a file name, a link's target, a word of the command
// line, a line of a file), made safe to show on a terminal or in a cron mail.
#pragma once
#include <string>
#include <string_view>

namespace yarchrn {

// The bytes as UTF-8 that a terminal shows and never acts on: every control
// byte (0 to 31 and 127), every byte that is not part of a UTF-8 character,
// and the bytes of the characters a terminal or a reader acts on (the C1
// controls U+0080 to U+009F, the bidirectional overrides and isolates)
// become "\x" and two lower-case hex digits ("\x1b" for Esc). A backslash
// stays as it is, since DOS names are full of them; so escaping escaped text
// changes nothing.
std::string Escaped(std::string_view bytes);

}  // namespace yarchrn
