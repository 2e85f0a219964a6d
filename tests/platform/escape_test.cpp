// The escaping for every target: what a message quotes, shown and never
// acted on; JSON strings; HTML and XML character data.
#include "platform/codes/escape.h"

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

TEST(EscapedTest, AnAsciiReportEscapesEveryByteBeyondAscii) {
  EXPECT_EQ(Escaped("Caf\xC3\xA9 \x1B[5n\x82", ReportCharset::Ascii), "Caf\\xc3\\xa9 \\x1b[5n\\x82");
}

TEST(EscapedTest, EachTargetEscapesWhatItsReaderWouldTakeAsMarkupOrControl) {
  struct Case {
    std::string utf8, json, html, xml;
  };
  const Case cases[] = {
      {"Caf\xC3\xA9", "\"Caf\xC3\xA9\"", "Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"a\"b\\c'd", "\"a\\\"b\\\\c'd\"", "a&quot;b\\c&#39;d", "a&quot;b\\c'd"},
      {"<a href=\"x&y\">", "\"<a href=\\\"x&y\\\">\"", "&lt;a href=&quot;x&amp;y&quot;&gt;",
       "&lt;a href=&quot;x&amp;y&quot;&gt;"},
      {"a\x01\tb\n", "\"a\\u0001\\u0009b\\u000a\"", "a\\x01\tb\n", "a\\x01\tb\n"},
      {"\x1B]0;t\x07\xC2\x9B\xE2\x80\xAE\x7F", "\"\\u001b]0;t\\u0007\\u009b\\u202e\\u007f\"",
       "\\x1b]0;t\\x07\\xc2\\x9b\\xe2\\x80\\xae\\x7f", "\\x1b]0;t\\x07\\xc2\\x9b\\xe2\\x80\\xae\\x7f"},
      {"x\xFF", "\"x\\ufffd\"", "x\\xff", "x\\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(JsonString(c.utf8), c.json);
    EXPECT_EQ(HtmlEscaped(c.utf8), c.html);
    EXPECT_EQ(XmlEscaped(c.utf8), c.xml);
  }
}

}  // namespace
}  // namespace yarchrn
