// The board's "@" macros as a caller sees them: information macros filled
// in from the sample caller in their field widths, action macros acting,
// and every other "@" text left as it stands.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/codes/pcboard_macros.h"
#include "view/display_scanner.h"
#include "view_support.h"
#include "support/fixed_clock.h"

namespace yarchrn::testing {
namespace {

struct MacroCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> rows;  // rows 1, 2, ... trimmed; the rest blank
};

class Macros : public ::testing::Test {
 protected:
  Macros() : caller_(clock_) {
    caller_.Set("BOARDNAME", "Yarrowick BBS");
    caller_.Set("USER", "JANE Q PUBLIC");
    caller_.Set("CITY", "PORTLAND, OR");
  }

  void ExpectRows(const MacroCase& c, const SampleCaller* caller, size_t piece = 0) {
    Shown shown({}, {.caller = caller});
    Show(shown, c.bytes, piece);
    for (int row = 1; row <= Console::kRows; ++row) {
      const size_t at = static_cast<size_t>(row - 1);
      EXPECT_EQ(Trimmed(shown.console, row), at < c.rows.size() ? c.rows[at] : "")
          << c.name << " row " << row << " in pieces of " << piece;
    }
  }

  FixedClock clock_{"03-14-2026", "09:30:15"};
  SampleCaller caller_;
};

TEST_F(Macros, InformationMacrosTakeTheSampleCallersValuesInTheirFieldWidths) {
  const std::vector<MacroCase> cases = {
      {"BoardAndPosition", "History Of @BOARDNAME:40@@POS:75@\xB3",
       {"History Of Yarrowick BBS" + std::string(51 - 24 + 23, ' ') + "\xB3"}},
      {"UserFirstCity", "@USER@ / @FIRST@ / @CITY@", {"JANE Q PUBLIC / Jane / PORTLAND, OR"}},
      {"DateAndTimeAsTheBoardWritesThem", "@SYSDATE@ @SYSTIME@ @LOGDATE@ @LOGTIME@", {"03-14-26 09:30 03-14-26 09:30"}},
      {"FirstNameInCapitals", "@FIRSTU@", {"JANE"}},
      {"AnUnsetVariableInItsField", "[@ENV=PATH:4@]@ENV=PATH@|@ENV=@", {"[    ]|@ENV=@"}},
      {"LeftInItsField", "[@FIRST:8@]", {"[Jane    ]"}},
      {"RightInItsField", "[@FIRST:8R@]", {"[    Jane]"}},
      {"CentredInItsField", "[@FIRST:7C@]", {"[ Jane  ]"}},
      {"CutToItsField", "[@USER:6@][@USER:4R@][@USER:3C@]", {"[JANE Q][JANE][JAN]"}},
      {"WiderThanTheRowIsCutToTheRow", "@FIRST:84R@x", {std::string(76, ' ') + "Jane", "x"}},
      {"ThreeDigitsTakeOneRowAtMost", "@USER:999@x", {"JANE Q PUBLIC", "x"}},
      {"UnknownMacroStaysText", "@NOSUCH@ @NOSUCH:5@", {"@NOSUCH@ @NOSUCH:5@"}},
      {"LowerCaseStaysText", "@user@", {"@user@"}},
      {"ZeroWidthStaysText", "@USER:0@", {"@USER:0@"}},
      {"FourDigitsStayText", "@USER:1000@", {"@USER:1000@"}},
      {"OtherJustificationStaysText", "@USER:5L@", {"@USER:5L@"}},
      {"ColonWithoutWidthStaysText", "@USER:@", {"@USER:@"}},
      {"ActionsTakeNoWidth", "@CLREOL:5@@BEEP:2C@", {"@CLREOL:5@@BEEP:2C@"}},
      {"PositionNeedsItsNumber", "@POS@", {"@POS@"}},
      {"AMacroTakesItsClosingAt", "@FIRST@X1F@FIRST@", {"JaneX1FJane"}},
      {"AtBeforeAMacro", "a@@FIRST@@", {"a@Jane@"}},
      {"ColourBeforeAMacro", "@X1F@FIRST@", {"Jane"}},
      {"ALongNameStaysText", "@ABCDEFGHIJKLMNOPQRSTUVWXYZ@FIRST@", {"@ABCDEFGHIJKLMNOPQRSTUVWXYZJane"}},
      {"MacroCutShortByTheEnd", "ab@USER:12", {"ab@USER:12"}},
  };
  for (const MacroCase& c : cases) {
    for (size_t piece : {0, 1, 3}) ExpectRows(c, &caller_, piece);
  }
}

TEST_F(Macros, ActionMacrosActOnTheScreen) {
  const std::vector<MacroCase> cases = {
      {"PositionAdvancesWithBlanks", "ab@POS:10@c", {"ab       c"}},
      {"PositionNeverGoesBack", "abcdef@POS:3@g", {"abcdefg"}},
      {"PositionPastTheRowStopsAtEighty", "a@POS:95@b", {"a" + std::string(78, ' ') + "b"}},
      {"ClearToTheEndOfTheRow", "abcdef\b\b\b\b@CLREOL@x", {"abx"}},
      {"PositionWritesBlanksAsTheBoardSendsThem", "abcdef\r@POS:3@x", {"  xdef"}},
      {"ClearScreen", "gone\r\n@CLS@here", {"here"}},
      {"PagingAndQuitSwitchesShowNothing", "a@POFF@@PON@@QOFF@@QON@@AUTOMORE@b", {"ab"}},
      {"BeepShowsNothing", "a@BEEP@b", {"ab"}},
      {"DelayShowsNothing", "a@DELAY:5@b", {"ab"}},
  };
  for (const MacroCase& c : cases) {
    for (size_t piece : {0, 1}) ExpectRows(c, &caller_, piece);
  }
}

TEST_F(Macros, ClearToTheEndAndPositionFillInTheCurrentColours) {
  Shown shown({}, {.caller = &caller_});
  Show(shown, "@X1Fab@POS:5@c@X4E@CLREOL@");
  const std::vector<uint8_t> expected = {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x4E, 0x4E};
  for (size_t column = 1; column <= expected.size(); ++column) {
    EXPECT_EQ(shown.console.At(1, static_cast<int>(column)).attr, expected[column - 1]) << column;
  }
  EXPECT_EQ(shown.console.At(1, 80).attr, 0x4E);
}

TEST_F(Macros, BeepRingsAndDelayWaitsItsTenthsOfASecond) {
  Shown shown({}, {.caller = &caller_});
  Show(shown, "a@BEEP@@DELAY:15@b@DELAY:1@");
  EXPECT_EQ(shown.console.BeepCount(), 1);
  EXPECT_EQ(shown.waits.sleeps, (std::vector<int>{1500, 100}));
}

TEST_F(Macros, RawShowsMacrosAsWrittenButColoursClearAndMoreStillAct) {
  Shown shown({"\r"}, {.caller = nullptr});
  Show(shown, "@X1Fx@CLS@@USER@ @POS:9@@BEEP@@HANGUP@@MORE@!");
  EXPECT_EQ(Trimmed(shown.console, 1), "@USER@ @POS:9@@BEEP@@HANGUP@!");
  EXPECT_EQ(shown.console.At(1, 1).attr, 0x1F);
  EXPECT_EQ(shown.keyboard.screens.size(), 1u);
  EXPECT_EQ(shown.console.BeepCount(), 0);
}

TEST_F(Macros, ValuesComeFromTheCommandLineInUtf8AndBecomeCodePage437) {
  EXPECT_EQ(TypedText("Zo\xC3\xAB \xE2\x94\x82 caf\xC3\xA9"), "Zo\x89 \xB3 caf\x82");
  EXPECT_EQ(TypedText("\xE2\x82\xAC 5"), "? 5");    // the euro sign is not in code page 437
  EXPECT_EQ(TypedText("\x89 lone"), "\x89 lone");  // not UTF-8: taken as code page 437
  caller_.Set("USER", TypedText("Zo\xC3\xAB ADAMS"));
  caller_.Set("MOTD", "Hello");  // a name the board does not know becomes a macro of its own
  ExpectRows({"Set", "@FIRST@ @USER@ @MOTD@", {"Zo\x89 Zo\x89 ADAMS Hello"}}, &caller_);
}

// The board's table names the macros; the sample caller must have a value
// for each information macro, or the viewer would show it as text.
// Every information macro the board documents shows a sample value, in
// each of its field forms; "@ENV=NAME@" shows an unset variable.
TEST_F(Macros, EveryInformationMacroOfTheBoardHasASampleValue) {
  for (const PcboardMacro& macro : PcboardMacros()) {
    const std::string name = macro.name == kEnvironmentPrefix ? "ENV=PATH" : std::string(macro.name);
    const Text* value = caller_.Find(name);
    ASSERT_EQ(value != nullptr, macro.kind == MacroKind::Information) << name;
    if (!value) continue;
    EXPECT_TRUE(!value->empty() || name == "ENV=PATH") << name;
    const Text shown = value->substr(0, 30);
    const size_t spare = 30 - shown.size();
    const std::string forms = "@" + name + "@\r\n[@" + name + ":30@]\r\n[@" + name + ":30R@]\r\n[@" + name + ":30C@]";
    ExpectRows({macro.name.data(), forms,
                {TrimBlanks(*value), "[" + shown + std::string(spare, ' ') + "]", "[" + std::string(spare, ' ') + shown + "]",
                 "[" + std::string(spare / 2, ' ') + shown + std::string(spare - spare / 2, ' ') + "]"}},
               &caller_);
  }
  ExpectRows({"FlowControlShowsNothing", "a@XON@@XOFF@b", {"ab"}}, &caller_);
}

// The guest has every macro the sample caller has: the name "Guest" for
// the caller's names, 0 for a number, a blank for any other text, so that
// the page and the feed show no caller of the sysop's invention.
TEST_F(Macros, TheGuestIsAGuestInEveryMacro) {
  const SampleCaller guest = SampleCaller::Guest();
  for (const PcboardMacro& macro : PcboardMacros()) {
    const std::string name = macro.name == kEnvironmentPrefix ? "ENV=PATH" : std::string(macro.name);
    const Text* value = guest.Find(name);
    ASSERT_EQ(value != nullptr, macro.kind == MacroKind::Information) << name;
    if (!value) continue;
    const Text* sample = caller_.Find(name);
    const bool names = name == "USER" || name == "ALIAS" || name == "REAL" || name == "FIRST";
    const bool number = sample->find_first_not_of("0123456789") == Text::npos && !sample->empty();
    EXPECT_EQ(*value, names ? "Guest" : name == "FIRSTU" ? "GUEST" : number ? "0" : "") << name;
  }
  ExpectRows({"InAField", "[@USER:7R@][@NUMCALLS:3@][@CITY:4@][@SYSDATE@]", {"[  Guest][0  ][    ][]"}}, &guest);
  SampleCaller told = SampleCaller::Guest();
  told.Set("USER", "ANN LEE");
  ExpectRows({"Told", "@FIRST@ @USER@", {"Ann ANN LEE"}}, &told);
}

// Names the board has no macro for are text, unless the sysop gives them a
// value.
TEST_F(Macros, NamesTheBoardDoesNotDocumentStayText) {
  ExpectRows({"Undocumented", "@DATE@ @TIME@ @BUSPHONE@ @ENV@ @ENV=@", {"@DATE@ @TIME@ @BUSPHONE@ @ENV@ @ENV=@"}},
             &caller_);
  caller_.Set("DATE", "12-24-26");
  ExpectRows({"SetBySysop", "@DATE@", {"12-24-26"}}, &caller_);
}

TEST_F(Macros, AValueIsSentAsTheBoardSendsTextWithNoCodesInIt) {
  caller_.Set("USER", "@X4F@CLS@");
  ExpectRows({"CodesInAValueAreText", "x@USER@", {"x@X4F@CLS@"}}, &caller_);
}

}  // namespace
}  // namespace yarchrn::testing
