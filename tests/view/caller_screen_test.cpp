// The caller's terminal on the console model: line ends, wrap, controls,
// scrolling, and the prompt row that the text never reaches.
#include <gtest/gtest.h>

#include "view_support.h"

namespace yarchrn::testing {
namespace {

struct ScreenCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> rows;  // rows 1, 2, ... trimmed; the rest blank
};

std::string Repeat(char c, int count) { return std::string(static_cast<size_t>(count), c); }

TEST(CallerScreen, BytesLandWhereACallersTerminalPutsThem) {
  const std::vector<ScreenCase> cases = {
      {"CrLf", "ab\r\ncd", {"ab", "cd"}},
      {"BareLfStartsANewLine", "ab\ncd\nef", {"ab", "cd", "ef"}},
      {"BareCrReturnsToColumnOne", "abc\rX", {"Xbc"}},
      {"LfCrActsAsCrLf", "ab\n\rcd", {"ab", "cd"}},
      {"EightyColumnsThenCrLfTakesOneRow", Repeat('a', 80) + "\r\nb", {Repeat('a', 80), "b"}},
      {"EightyColumnsWrapToTheNextRow", Repeat('a', 80) + "bc", {Repeat('a', 80), "bc"}},
      {"EightyColumnsThenBareLfTakesOneRow", Repeat('a', 80) + "\nb", {Repeat('a', 80), "b"}},
      {"TabToTheNextStop", "a\tb\t\tc", {"a       b               c"}},
      {"TabStopsAtColumnEighty", Repeat('a', 75) + "\tb", {Repeat('a', 75) + "    b"}},
      {"BackspaceStepsLeft", "ab\bX\b\b\bY", {"YX"}},
      {"BackspaceFromAPendingWrap", Repeat('a', 80) + "\bX", {Repeat('a', 78) + "Xa"}},
      {"NulAndCursorCodesDoNothing", std::string("a\0b\x1C\x1D\x1E\x1F", 7) + "c", {"abc"}},
      {"OtherControlsAreGlyphs", "\x01\x02\x18\x1A\x7F", {"\x01\x02\x18\x1A\x7F"}},
      {"VerticalTabMovesDown", "ab\x0B" "c", {"ab", "  c"}},
      {"FormFeedClears", "ab\r\ncd\x0C" "e", {"e"}},
  };
  for (const ScreenCase& c : cases) {
    Shown shown;
    Show(shown, c.bytes);
    for (int row = 1; row <= Console::kRows; ++row) {
      const size_t at = static_cast<size_t>(row - 1);
      EXPECT_EQ(Trimmed(shown.console, row), at < c.rows.size() ? c.rows[at] : "") << c.name << " row " << row;
    }
  }
}

TEST(CallerScreen, TextScrollsInRowsOneToTwentyFourAndRowTwentyFiveStaysFree) {
  std::string bytes;
  for (int line = 1; line <= 30; ++line) bytes += "line " + std::to_string(line) + "\r\n";
  bytes += "@X1Flast";
  Shown shown({}, {.pageLength = 0});
  Show(shown, bytes);
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(Trimmed(shown.console, row), "line " + std::to_string(row + 7));
  EXPECT_EQ(Trimmed(shown.console, 24), "last");
  EXPECT_EQ(Trimmed(shown.console, 25), "");
}

TEST(CallerScreen, ANewRowScrolledInTakesTheCurrentColours) {
  std::string bytes;
  for (int line = 1; line <= 24; ++line) bytes += "x\r\n";
  Shown shown({}, {.pageLength = 0});
  Show(shown, bytes.substr(0, bytes.size() - 2) + "@X1F\r\n");
  for (int column = 1; column <= 80; ++column) ASSERT_EQ(shown.console.At(24, column).attr, 0x1F) << column;
  EXPECT_EQ(shown.console.At(23, 1).attr, 0x07);
}

TEST(CallerScreen, BeepIsHeardNotShown) {
  Shown shown;
  Show(shown, "a\x07" "b");
  EXPECT_EQ(shown.console.BeepCount(), 1);
  EXPECT_EQ(Trimmed(shown.console, 1), "ab");
}

}  // namespace
}  // namespace yarchrn::testing
