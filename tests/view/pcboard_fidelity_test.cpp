// Where a caller would notice a difference from the board itself: the saved
// colour, the hang-up, the delay, the conference, the escape sequences that
// a terminal swallows, and files saved with line feeds alone.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "view_support.h"
#include "support/fixed_clock.h"

namespace yarchrn::testing {
namespace {

struct Cells {
  int row;
  std::vector<uint8_t> attributes;  // from column 1
};

struct FidelityCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> rows;  // rows 1, 2, ... trimmed; the rest blank
  bool toTheEnd = true;
  std::vector<Cells> cells = {};
};

class Fidelity : public ::testing::Test {
 protected:
  Fidelity() : caller_(clock_) {}
  FixedClock clock_{"03-14-2026", "09:30:15"};
  SampleCaller caller_;
};

TEST_F(Fidelity, TheScreenIsTheOneTheBoardShows) {
  const std::vector<FidelityCase> cases = {
      {"SaveAndRestoreTheColour", "@X1FA@X00@X4EB@XFFC", {"ABC"}, true, {{1, {0x1F, 0x4E, 0x1F}}}},
      {"RestoreWithoutASaveIsLightGrey", "@X4EA@XFFB", {"AB"}, true, {{1, {0x4E, 0x07}}}},
      {"TheLatestSaveCounts", "@X1F@X00@X2E@X00@X4FA@XFFB", {"AB"}, true, {{1, {0x4F, 0x2E}}}},
      {"HangUpAtColumnOne", "before\r\n@HANGUP@after", {"before"}, false},
      {"HangUpAtTheFileStart", "@HANGUP@after", {}, false},
      {"HangUpAfterAColourCode", "a\n@X1F@HANGUP@after", {"a"}, false},
      {"HangUpInsideALineIsText", "ab@HANGUP@cd", {"ab@HANGUP@cd"}},
      {"HangUpAfterAMacroIsText", "@USER@@HANGUP@", {"SAMPLE CALLER@HANGUP@"}},
      {"DelayUpTo255", "a@DELAY:255@b", {"ab"}},
      {"DelayPast255IsText", "a@DELAY:256@b", {"a@DELAY:256@b"}},
      {"MainBoardByItsName", "@INCONF@", {"Main Board"}},
      {"AlignmentTestSwallowed", "ab\x1B" "7cd\x1B#8ef", {"abcdef"}},
      {"CharacterSetChoiceSwallowed", "a\x1B(Bb\x1B)0c\x1B%Gd", {"abcd"}},
      {"RestoreCursorStillActs", "ab\x1B" "7cd\x1B" "8X", {"abXd"}},
      {"BareLfStartsANewLine", "ab\ncd\n\nef", {"ab", "cd", "", "ef"}},
      {"BareCrStaysOnTheLine", "abc\rX\r\nd", {"Xbc", "d"}},
  };
  for (const FidelityCase& c : cases) {
    for (size_t piece : {0, 1}) {
      Shown shown({}, {.caller = &caller_});
      Show(shown, c.bytes, piece);
      EXPECT_EQ(shown.toTheEnd, c.toTheEnd) << c.name;
      for (int row = 1; row <= Console::kRows; ++row) {
        const size_t at = static_cast<size_t>(row - 1);
        EXPECT_EQ(Trimmed(shown.console, row), at < c.rows.size() ? c.rows[at] : "")
            << c.name << " row " << row << " in pieces of " << piece;
      }
      for (const Cells& cells : c.cells) {
        for (size_t at = 0; at < cells.attributes.size(); ++at) {
          EXPECT_EQ(shown.console.At(cells.row, static_cast<int>(at) + 1).attr, cells.attributes[at])
              << c.name << " row " << cells.row << " column " << at + 1;
        }
      }
    }
  }
}

TEST_F(Fidelity, TheConferenceOutsideTheMainBoardCarriesItsNumber) {
  caller_.Set("CONFNAME", "Support");
  caller_.Set("CONFNUM", "3");
  Shown shown({}, {.caller = &caller_});
  Show(shown, "@INCONF@");
  EXPECT_EQ(Trimmed(shown.console, 1), "Support (3)");
}

// The keys typed during a delay: Q or Esc ends it, any other key is taken and
// the wait goes on, and an input that has ended leaves the time to pass.
TEST_F(Fidelity, QOrEscEndsADelay) {
  const struct {
    const char* name;
    std::deque<ScriptedKey> keys;
    size_t keyWaits;
    size_t sleeps;
  } cases[] = {
      {"Q", {"q"}, 1, 0},
      {"Esc", {"\x1B"}, 1, 0},
      {"OtherKeysWaitOn", {"x", "\r", "Q"}, 3, 0},
      {"TimeRunsOut", {""}, 1, 0},
      {"InputEnded", {}, 1, 1},
  };
  for (const auto& c : cases) {
    Shown shown(c.keys, {.caller = &caller_});
    Show(shown, "a@DELAY:20@b");
    EXPECT_TRUE(shown.toTheEnd) << c.name;
    EXPECT_EQ(Trimmed(shown.console, 1), "ab") << c.name;
    // The waits take no time here: each is for what is left of 2 seconds.
    ASSERT_EQ(shown.waits.keyWaits.size(), c.keyWaits) << c.name;
    ASSERT_EQ(shown.waits.sleeps.size(), c.sleeps) << c.name;
    for (int wait : shown.waits.keyWaits) EXPECT_NEAR(wait, 2000, 100) << c.name;
  }
}

}  // namespace
}  // namespace yarchrn::testing
