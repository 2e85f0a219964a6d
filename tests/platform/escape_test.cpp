// Escaped: what a message quotes, shown and never acted on.
#include "platform/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace yarchrn {
namespace {

using namespace std::string_literals;

TEST(EscapedTest, ControlBytesAndWhatIsNotUtf8BecomeHexAndTheRestStays) {
  struct Case {
    std::string bytes, shown;
  };
  const Case cases[] = {
      {"", ""},
      {"/srv/bbs/gen/NEWS", "/srv/bbs/gen/NEWS"},
      {"q:\\pcb\\gen\\news", "q:\\pcb\\gen\\news"},  // backslashes as typed
      {"Caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x8E\x89", "Caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x8E\x89"},
      // A title, the clipboard and a cursor report: nothing left to act.
      {"\x1B]0;PWNED\x07\x1B]52;c;SGVsbG8=\x07\x1B[6n", "\\x1b]0;PWNED\\x07\\x1b]52;c;SGVsbG8=\\x07\\x1b[6n"},
      {"a\nyarchrn: fake\r", "a\\x0ayarchrn: fake\\x0d"},
      {"\t\b\x0B\x0C\x7F"s + '\0', "\\x09\\x08\\x0b\\x0c\\x7f\\x00"},
      {"\xC2\x9B" "6n", "\\xc2\\x9b6n"},                  // C1 CSI
      {"abc\xE2\x80\xAE" "txt.exe", "abc\\xe2\\x80\\xaetxt.exe"},  // right-to-left override
      {"\xE2\x81\xA6x\xE2\x81\xA9", "\\xe2\\x81\\xa6x\\xe2\\x81\\xa9"},
      {"NEWS\x82", "NEWS\\x82"},                           // code page 437, not UTF-8
      {"\xFF\xFE", "\\xff\\xfe"},
      {"\xC0\xAF", "\\xc0\\xaf"},                          // overlong
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},                 // surrogate
      {"end\xE2\x94", "end\\xe2\\x94"},                    // cut off
      {"\xE2\x94" "x", "\\xe2\\x94x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Escaped(c.bytes), c.shown) << c.shown;
    EXPECT_EQ(Escaped(c.shown), c.shown) << "escaping twice: " << c.shown;
  }
}

}  // namespace
}  // namespace yarchrn
