// Titles as a caller reads them.
#include "news/shown_text.h"

#include <gtest/gtest.h>

namespace yarchrn {
namespace {

TEST(ShownText, TitlesReadAsACallerReadsThemNeverCarryAByteThatATerminalActsOn) {
  struct Case {
    std::string bytes;
    std::string utf8;   // at a UTF-8 terminal
    std::string ascii;  // elsewhere
  };
  const Case cases[] = {
      {"News", "News", "News"},
      {"\x1b]0;PWNED\x07", "\\x1b]0;PWNED\\x07", "\\x1b]0;PWNED\\x07"},
      {"Caf\xc3\xa9", "Caf\xe2\x94\x9c\xe2\x8c\x90", "Caf\\xc3\\xa9"},
      {"Caf\x82 \xB3", "Caf\xc3\xa9 \xe2\x94\x82", "Caf\\x82 \\xb3"},
      {"\xc2\x9b" "6n", "\xe2\x94\xac\xc2\xa2" "6n", "\\xc2\\x9b6n"},
      {"@X1FBlue @MORE@text@X0F @USER@", "Blue text @USER@", "Blue text @USER@"},
      {"\x7f", "\\x7f", "\\x7f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(CallerText(c.bytes, true), c.utf8);
    EXPECT_EQ(CallerText(c.bytes, false), c.ascii);
  }
}

}  // namespace
}  // namespace yarchrn
