// PCBoard display codes: colours, clear screen and the pause, and "@" text
// that is none of them.
#include <gtest/gtest.h>

#include "platform/codes/display_codes.h"
#include "view_support.h"

namespace yarchrn::testing {
namespace {

struct CodeCase {
  const char* name;
  std::string bytes;
  std::string row1;                 // row 1, trimmed
  std::vector<uint8_t> attributes;  // of row 1's first cells
};

const std::vector<CodeCase>& CodeCases() {
  static const std::vector<CodeCase> cases = {
      {"UpperCaseHex", "@X1Fab", "ab", {0x1F, 0x1F}},
      {"LowerCaseHex", "@X1fa@Xe4b", "ab", {0x1F, 0xE4}},
      {"EveryCellKeepsItsColour", "a@X4Eb@X07c", "abc", {0x07, 0x4E, 0x07}},
      {"BackgroundEightOrMoreBlinks", "@X9Ea@XF0b", "ab", {0x9E, 0xF0}},
      {"StrayAt", "a@b@", "a@b@", {0x07, 0x07, 0x07, 0x07}},
      {"AtBeforeACode", "@@X1Fa", "@a", {0x07, 0x1F}},
      {"LowerCaseXIsText", "@x1Fa", "@x1Fa", {}},
      {"BadFirstDigit", "@XG1a", "@XG1a", {0x07}},
      {"BadSecondDigit", "@X1Ga", "@X1Ga", {0x07}},
      {"CodeCutShortByAnother", "@X1@X2Fa", "@X1a", {0x07, 0x07, 0x07, 0x2F}},
      {"ColourCutShortByTheEnd", "a@X0", "a@X0", {}},
      {"ClearCutShort", "@CLSa@CLS", "@CLSa@CLS", {}},
      {"MoreCutShort", "@MORE a@MOR", "@MORE a@MOR", {}},
      {"LowerCaseClearIsText", "@cls@", "@cls@", {}},
      {"ClearMidFile", "abc\r\ndef@CLS@gh", "gh", {}},
      {"ClearTakesTheCurrentBackground", "ab@X1F@CLS@", "", {0x1F, 0x1F}},
      {"MoreInsideText", "a@MORE@b", "ab", {}},
  };
  return cases;
}

void ExpectCase(const CodeCase& c, const Shown& shown, const std::string& how) {
  EXPECT_EQ(Trimmed(shown.console, 1), c.row1) << c.name << how;
  for (size_t at = 0; at < c.attributes.size(); ++at) {
    EXPECT_EQ(shown.console.At(1, static_cast<int>(at) + 1).attr, c.attributes[at]) << c.name << how << " cell " << at;
  }
}

TEST(DisplayCodes, CodesActAndOtherAtTextStandsAsItIs) {
  for (const CodeCase& c : CodeCases()) {
    Shown shown({"\r"});
    Show(shown, c.bytes);
    ExpectCase(c, shown, "");
    for (int row = 2; row <= Console::kRows; ++row) EXPECT_EQ(Trimmed(shown.console, row), "") << c.name << row;
  }
}

TEST(DisplayCodes, ACodeSplitAcrossReadsActsTheSame) {
  for (const CodeCase& c : CodeCases()) {
    for (size_t piece : {1, 2, 3}) {
      Shown shown({"\r"});
      Show(shown, c.bytes, piece);
      ExpectCase(c, shown, " in pieces of " + std::to_string(piece));
    }
  }
}

// A reader holds bytes back only while they can still become a code.
TEST(DisplayCodes, TheRecogniserTellsAWholeCodeFromABeginning) {
  using State = DisplayCodeMatch::State;
  const struct {
    const char* bytes;
    State state;
    size_t length;
  } cases[] = {
      {"@MO", State::Partial, 0}, {"@MORE@b", State::Whole, 6}, {"@X", State::Partial, 0},
      {"@X1", State::Partial, 0}, {"@X1f", State::Whole, 4},    {"@Xg", State::None, 0},
      {"@CLS", State::Partial, 0}, {"@CLS@", State::Whole, 5},  {"@USER@", State::Whole, 6},
      {"@USER:20C@", State::Whole, 10}, {"@POS:40@", State::Whole, 8}, {"@POS@", State::None, 0},
      {"@NOSUCH@", State::None, 0}, {"@US", State::Partial, 0}, {"@XON@", State::Whole, 5},
      {"a@X1F", State::None, 0},
  };
  for (const auto& c : cases) {
    const DisplayCodeMatch match = MatchDisplayCode(c.bytes);
    EXPECT_EQ(match.state, c.state) << c.bytes;
    if (c.state == State::Whole) {
      EXPECT_EQ(match.length, c.length) << c.bytes;
    }
  }
}

}  // namespace
}  // namespace yarchrn::testing
