// The terminal's character set as the locale variables name it.
#include "platform/terminal/terminal_encoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace yarchrn {
namespace {

TEST(TerminalEncoding, LocaleNamesThatSayUtf8) {
  const struct {
    const char* name;
    bool utf8;
  } cases[] = {
      {"C.UTF-8", true},       {"C.utf8", true},         {"en_US.UTF-8", true}, {"de_DE.UTF-8@euro", true},
      {"UTF-8", true},         {"xx_YY.Utf-8", true},    {"C", false},          {"POSIX", false},
      {"en_US", false},        {"en_US.ISO-8859-1", false}, {"ja_JP.eucJP", false}, {"de_DE@euro", false},
      {"en_US.UTF-16", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LocaleNameIsUtf8(c.name), c.utf8) << c.name;
}

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty decides,
// installed here or not (no "xx_YY" locale exists anywhere).
TEST(TerminalEncoding, FirstSetLocaleVariableDecides) {
  const struct {
    const char* lcAll;  // nullptr: unset
    const char* lcCtype;
    const char* lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "xx_YY.UTF-8", true},
      {nullptr, nullptr, "C", false},
      {nullptr, "xx_YY.UTF-8", "C", true},
      {nullptr, "C", "xx_YY.UTF-8", false},
      {"C", "xx_YY.UTF-8", "xx_YY.UTF-8", false},
      {"xx_YY.UTF-8", "C", "C", true},
      {"", "", "xx_YY.UTF-8", true},
      {"", "C", "xx_YY.UTF-8", false},
      {"", "", "", false},
  };
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    saved.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
  }
  for (const auto& c : cases) {
    for (const auto& [variable, value] : {std::pair{"LC_ALL", c.lcAll}, {"LC_CTYPE", c.lcCtype}, {"LANG", c.lang}}) {
      if (value) setenv(variable, value, 1); else unsetenv(variable);
    }
    EXPECT_EQ(TerminalIsUtf8(), c.utf8) << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " "
                                        << (c.lang ? c.lang : "-");
  }
  for (const auto& [variable, value] : saved) {
    if (value) setenv(variable, value->c_str(), 1); else unsetenv(variable);
  }
}

}  // namespace
}  // namespace yarchrn
