// Paging as a caller's board pages: a pause once a page length of rows has
// gone by, counted afresh at every pause and clear screen; "@POFF@" and
// "@PON@", "@AUTOMORE@", "@PAUSE@", "@WAIT@", "@QOFF@" and "@QON@".
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "view_support.h"
#include "support/fixed_clock.h"

namespace yarchrn::testing {
namespace {

const SampleCaller* Caller() {
  static FixedClock clock("03-14-2026", "09:30:15");
  static const SampleCaller caller(clock);
  return &caller;
}

std::string Lines(int from, int to) {
  std::string bytes;
  for (int line = from; line <= to; ++line) bytes += "line " + std::to_string(line) + "\r\n";
  return bytes;
}

std::string PromptRow(const std::string& screen) {
  std::string row = screen.substr(24 * 81, 80);
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

std::string RowOf(const std::string& screen, int row) {
  std::string text = screen.substr(static_cast<size_t>(row - 1) * 81, 80);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The first row on the screen at each wait, the end prompt's wait included.
std::vector<std::string> TopRows(const Shown& shown) {
  std::vector<std::string> rows;
  for (const std::string& screen : shown.keyboard.screens) rows.push_back(RowOf(screen, 1));
  return rows;
}

TEST(Paging, ALongFilePausesAtEachScreenfulAsACallersBoardDoes) {
  Shown shown({"\r", "\r", "\r", "x"});
  Show(shown, Lines(1, 88), 0, true);
  ASSERT_EQ(shown.keyboard.screens.size(), 4u);
  // 23 rows have gone by at each pause: the new ones fill rows 1 to 23 and
  // the screen's last row stays free above the prompt.
  EXPECT_EQ(TopRows(shown), (std::vector<std::string>{"line 1", "line 24", "line 47", "line 66"}));
  EXPECT_EQ(RowOf(shown.keyboard.screens[0], 23), "line 23");
  EXPECT_EQ(RowOf(shown.keyboard.screens[0], 24), "");
  EXPECT_EQ(RowOf(shown.keyboard.screens[1], 23), "line 46");
  for (int wait = 0; wait < 3; ++wait) EXPECT_EQ(PromptRow(shown.keyboard.screens[wait]), kMorePrompt);
  EXPECT_EQ(PromptRow(shown.keyboard.screens[3]), kEndPrompt);
  EXPECT_EQ(RowOf(shown.keyboard.screens[3], 23), "line 88");
}

TEST(Paging, AFileOfExactlyOnePageEndsWithoutAPause) {
  Shown shown({"x"});
  Show(shown, Lines(1, 23), 0, true);
  ASSERT_EQ(shown.keyboard.screens.size(), 1u);
  EXPECT_EQ(PromptRow(shown.keyboard.screens[0]), kEndPrompt);
}

TEST(Paging, WrappedRowsCountAsTheyScroll) {
  Shown shown({"\r", "x"});
  Show(shown, std::string(80 * 23, 'w') + "after", 0, true);
  ASSERT_EQ(shown.keyboard.screens.size(), 2u);
  EXPECT_EQ(PromptRow(shown.keyboard.screens[0]), kMorePrompt);
  EXPECT_EQ(shown.keyboard.screens[0].find("after"), std::string::npos);
}

TEST(Paging, PageLengthPagingOffAndOn) {
  struct PagingCase {
    const char* name;
    int pageLength;
    std::string bytes;
    std::vector<std::string> topRows;  // at each wait
  };
  const std::vector<PagingCase> cases = {
      {"NoPagingAtLengthZero", 0, Lines(1, 88), {"line 66"}},
      {"AShorterPage", 10, Lines(1, 25), {"line 1", "line 1", "line 3"}},
      {"PagingOffForTheRest", 23, "@POFF@" + Lines(1, 88), {"line 66"}},
      {"PagingOnCountsAfresh", 23, "@POFF@" + Lines(1, 40) + "@PON@" + Lines(41, 70),
       {"line 41", "line 48"}},
      {"MoreCountsAfresh", 23, Lines(1, 20) + "@MORE@" + Lines(21, 50), {"line 1", "line 21", "line 28"}},
      {"ClearCountsAfresh", 23, Lines(1, 20) + "@CLS@" + Lines(21, 50), {"line 21", "line 28"}},
      {"FormFeedCountsAfresh", 23, Lines(1, 20) + "\f" + Lines(21, 50), {"line 21", "line 28"}},
  };
  for (const PagingCase& c : cases) {
    Shown shown({"\r", "\r", "\r", "\r", "x"}, {.caller = Caller(), .pageLength = c.pageLength});
    Show(shown, c.bytes, 0, true);
    EXPECT_EQ(TopRows(shown), c.topRows) << c.name;
  }
}

TEST(Paging, PauseGoesOnAfterTenSecondsAndAutoMoreMakesEveryPauseDoSo) {
  Shown shown({"", "", "", "", "x"}, {.caller = Caller()});
  Show(shown, "a@PAUSE@b@MORE@c@AUTOMORE@d@MORE@" + Lines(1, 30), 0, true);
  EXPECT_EQ(shown.waits.keyWaits, (std::vector<int>{10000, 10000, 10000}));
  ASSERT_EQ(shown.keyboard.screens.size(), 5u);
  EXPECT_EQ(PromptRow(shown.keyboard.screens[0]), kMorePrompt);
  EXPECT_TRUE(shown.toTheEnd);
}

TEST(Paging, WaitAsksForEnterAndQuitOffKeepsTheDisplayGoing) {
  Shown shown({"q", "q", "q", "q", "x"}, {.caller = Caller()});
  Show(shown, "a@WAIT@b@QOFF@c@MORE@d@QON@e@MORE@f", 0, true);
  ASSERT_EQ(shown.keyboard.screens.size(), 3u);
  EXPECT_EQ(PromptRow(shown.keyboard.screens[0]), kWaitPrompt);
  EXPECT_EQ(PromptRow(shown.keyboard.screens[1]), kMoreOnlyPrompt);
  EXPECT_EQ(PromptRow(shown.keyboard.screens[2]), kMorePrompt);
  EXPECT_FALSE(shown.toTheEnd);  // the last q quit
  EXPECT_EQ(Trimmed(shown.console, 1), "abcde");
}

}  // namespace
}  // namespace yarchrn::testing
