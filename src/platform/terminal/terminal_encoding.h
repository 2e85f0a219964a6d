// Whether the terminal speaks UTF-8, as the environment names its locale:
// the one decision for the keys read, the glyphs drawn and both programs.
#pragma once
#include <string_view>

namespace yarchrn {

// True when a locale name's character set is UTF-8 ("C.UTF-8",
// "en_US.utf8", "de_DE.UTF-8@euro"; "UTF-8" alone, as some systems set
// LC_CTYPE).
bool LocaleNameIsUtf8(std::string_view name);

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty names
// the terminal's character set; none means the C locale, ASCII. The name
// is taken as it stands, whether or not that locale is installed here: a
// terminal whose user asks for UTF-8 sends and shows UTF-8 even on a server
// that lacks the locale's tables.
bool TerminalIsUtf8();

}  // namespace yarchrn
