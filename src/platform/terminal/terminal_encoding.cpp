// The terminal's character set from the environment's locale names.
#include "platform/terminal/terminal_encoding.h"

#include <cstdlib>
#include <string>

namespace yarchrn {

bool LocaleNameIsUtf8(std::string_view name) {
  std::string_view codeset = name;
  if (const size_t dot = name.find('.'); dot != std::string_view::npos) codeset = name.substr(dot + 1);
  if (const size_t at = codeset.find('@'); at != std::string_view::npos) codeset = codeset.substr(0, at);
  std::string plain;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    plain += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return plain == "utf8";
}

bool TerminalIsUtf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LocaleNameIsUtf8(value);
  }
  return false;
}

}  // namespace yarchrn
