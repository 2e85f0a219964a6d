// ANSI escape sequences as an ANSI-BBS caller's terminal acts on them, mixed
// with "@X" codes; a sequence it does not know is swallowed, never shown.
#include <gtest/gtest.h>

#include <sstream>

#include "view/text_surface.h"
#include "view_support.h"

namespace yarchrn::testing {
namespace {

struct AnsiCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> rows;  // rows 1, 2, ... trimmed; the rest blank
};

void ExpectRows(const AnsiCase& c, size_t piece) {
  Shown shown;
  Show(shown, c.bytes, piece);
  for (int row = 1; row <= Console::kRows; ++row) {
    const size_t at = static_cast<size_t>(row - 1);
    EXPECT_EQ(Trimmed(shown.console, row), at < c.rows.size() ? c.rows[at] : "")
        << c.name << " row " << row << " in pieces of " << piece;
  }
}

TEST(Ansi, CursorMovesErasesAndSavesLandWhereTheTerminalPutsThem) {
  const std::vector<AnsiCase> cases = {
      {"Position", "\x1B[3;5Hx\x1B[1;1Hy\x1B[Hz\x1B[2;3fw", {"z", "  w", "    x"}},
      {"PositionKeptOnTheScreen", "\x1B[99;99Hx\x1B[0;0Hy", {"y", "", "", "", "", "", "", "", "", "", "", "", "", "",
                                                            "", "", "", "", "", "", "", "", "", std::string(79, ' ') + "x"}},
      {"UpDownForwardBack", "\x1B[5Babc\x1B[2A\x1B[3Dd\x1B[Ce\x1B[B\x1B[De", {"", "", "", "d e", "  e", "abc"}},
      {"MovesWithoutACountMoveOne", "ab\x1B[D\x1B[Bc", {"ab", " c"}},
      {"EraseToTheEndOfTheRow", "abcdef\x1B[4D\x1B[Kx", {"abx"}},
      {"EraseToTheStartOfTheRow", "abcdef\x1B[3D\x1B[1Kx", {"   xef"}},
      {"EraseTheRow", "abcdef\x1B[2Kx", {"      x"}},
      {"EraseDown", "ab\r\ncd\r\nef\x1B[2;2H\x1B[Jx", {"ab", "cx"}},
      {"EraseUp", "ab\r\ncd\r\nef\x1B[2;1H\x1B[1Jx", {"", "xd", "ef"}},
      {"EraseAllClearsAndGoesHome", "ab\r\ncd\x1B[2Jx", {"x"}},
      {"SaveAndRestore", "ab\x1B[s\r\ncd\x1B[uX\x1B" "7\x1B[5;5H\x1B" "8Y", {"abXY", "cd"}},
      {"UnknownSequencesAreSwallowed", "a\x1B[?25lb\x1B[=7hc\x1B[5nd\x1B(Be\x1B]0;title\x07" "f\x1B]2;t\x1B\\g\x1B" "ch",
       {"abcdefgh"}},
      {"AControlInsideASequenceActs", "ab\x1B[2\rCX", {"abX"}},
      {"CancelEndsASequence", "a\x1B[12\x18" "b", {"ab"}},
      {"ALoneEscapeAtTheEndShowsNothing", "ab\x1B", {"ab"}},
      {"AnOverlongNumberStaysOnTheScreen", "\x1B[99999999999999999999Cx", {std::string(79, ' ') + "x"}},
      {"ManyParameters", "\x1B[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20mx", {"x"}},
  };
  for (const AnsiCase& c : cases) {
    for (size_t piece : {0, 1}) ExpectRows(c, piece);
  }
}

TEST(Ansi, GraphicsRenditionStartsFromTheCurrentAttributeSoItMixesWithAtX) {
  struct SgrCase {
    const char* name;
    std::string bytes;
    uint8_t attribute;  // of the cell written last
  };
  const std::vector<SgrCase> cases = {
      {"Default", "x", 0x07},
      {"BoldYellow", "\x1B[1;33mx", 0x0E},
      {"RedOnBlueInAnsiOrder", "\x1B[31;44mx", 0x14},
      {"ResetAfterAtX", "@X1F\x1B[0mx", 0x07},
      {"EmptyIsReset", "@X1F\x1B[mx", 0x07},
      // An "@X" code's bright foreground is a colour of its own, as SGR
      // 90-97 give one, not bold: 30-37 replace it, 22 leaves it.
      {"ForegroundOnlyKeepsAtXsBackground", "@X1F\x1B[32mx", 0x12},
      {"NormalIntensityEndsBold", "@X17\x1B[1m\x1B[22mx", 0x17},
      {"NormalIntensityKeepsABrightColour", "@X1F\x1B[22mx", 0x1F},
      {"Blink", "\x1B[5;36mx", 0x83},
      {"BlinkOff", "@X9E\x1B[25mx", 0x1E},
      {"Reverse", "\x1B[0;31;42;7mx", 0x42},
      {"ReverseTwiceIsOnce", "\x1B[7;7mx", 0x70},
      {"ReverseEnds", "\x1B[7m\x1B[27mx", 0x07},
      {"ColourWhileReversed", "\x1B[7;34mx", 0x10},
      {"AtXEndsTheReverse", "\x1B[7m@X07\x1B[27mx", 0x07},
      {"DefaultColours", "\x1B[1;35;46m\x1B[39;49mx", 0x0F},
      {"BrightForms", "\x1B[94;103mx", 0x69},
      {"AtXAfterSgr", "\x1B[1;31m@X2Ex", 0x2E},
  };
  for (const SgrCase& c : cases) {
    Shown shown;
    Show(shown, c.bytes);
    EXPECT_EQ(shown.console.At(1, 1).attr, c.attribute) << c.name;
    EXPECT_EQ(Trimmed(shown.console, 1), "x") << c.name;
  }
}

TEST(Ansi, AnErasedRowTakesTheCurrentBackground) {
  Shown shown;
  Show(shown, "abc\x1B[44m\x1B[2D\x1B[K");
  EXPECT_EQ(shown.console.At(1, 1).attr, 0x07);
  for (int column = 2; column <= 80; ++column) ASSERT_EQ(shown.console.At(1, column).attr, 0x17) << column;
}

// Piped, the rows leave in order once the screen is done with them: a
// cursor that goes back up rewrites rows before they are written.
TEST(Ansi, PipedRowsAreWrittenAsTheScreenEndsUpShowingThem) {
  const std::string grey = "\x1B[0;37;40m", reset = "\x1B[0m";
  struct PipeCase {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const std::vector<PipeCase> cases = {
      {"UpAndOverwrite", "one\r\ntwo\r\n\x1B[2AONE", grey + "ONE" + reset + "\n" + grey + "two" + reset + "\n"},
      {"PositionedArt", "\x1B[2J\x1B[3;3Hc\x1B[1;1Ha", grey + "a" + reset + "\n\n" + grey + "  c" + reset + "\n"},
      {"EraseBelowAddsNoRows", "ab\x1B[J", grey + "ab" + reset + "\n"},
  };
  for (const PipeCase& c : cases) {
    std::ostringstream out;
    TextSurface surface(out);
    NewsViewer viewer(surface);
    viewer.Feed(c.bytes);
    viewer.Finish();
    EXPECT_EQ(out.str(), c.text) << c.name;
  }
  // A coloured erase below the text does show: every row below turned blue.
  std::ostringstream out;
  TextSurface surface(out);
  NewsViewer viewer(surface);
  viewer.Feed("ab\x1B[44m\x1B[J");
  viewer.Finish();
  const std::string blue = "\x1B[0;37;44m";
  std::string expected = grey + "ab" + blue + std::string(78, ' ') + reset + "\n";
  for (int row = 2; row <= 24; ++row) expected += blue + std::string(80, ' ') + reset + "\n";
  EXPECT_EQ(out.str(), expected);
}

}  // namespace
}  // namespace yarchrn::testing
