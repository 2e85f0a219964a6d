// The import of a text and the viewer read escape sequences and SGR the
// same way: a line through the import, then shown from its "@X" codes, and
// the same bytes shown by the viewer as they stand (a board's display file,
// which may mix "@X" codes and ANSI, or UTF-8 ANSI) give the same screen,
// glyph for glyph and colour for colour.
#include <gtest/gtest.h>

#include "compose/import.h"
#include "support/screen_rows.h"

namespace yarchrn::testing {
namespace {

struct AgreementCase {
  const char* name;
  std::string bytes;  // one line, in the encoding
  TextEncoding encoding;
  std::string text;   // what both show
};

std::string RowText(const ScreenRow& row) {
  std::string text;
  for (const Cell& cell : row) text += static_cast<char>(cell.ch);
  return text.erase(text.find_last_not_of(' ') + 1);
}

TEST(ImportAndViewer, TheSameSgrAndEscapeBytesShowTheSameColoursAndText) {
  constexpr TextEncoding kCp437 = TextEncoding::Cp437, kUtf8 = TextEncoding::Utf8;
  const std::vector<AgreementCase> cases = {
      {"PaletteColourIsNotBlink", "Line \x1b[38;5;196mRed", kCp437, "Line Red"},
      {"DirectColours", "\x1b[38;2;255;255;0;48;5;2mRGB\x1b[48;2;0;0;170mB", kCp437, "RGBB"},
      {"BoldBrightens", "\x1b[1;33mBold\x1b[22mDim", kCp437, "BoldDim"},
      {"BlinkOnAndOff", "\x1b[5;36mBlink\x1b[25mSteady", kCp437, "BlinkSteady"},
      {"ReverseSwaps", "\x1b[31;42;7mRev\x1b[27mBack", kCp437, "RevBack"},
      {"ReverseOfABrightForeground", "\x1b[1;7mBR\x1b[0;96;7mC", kCp437, "BRC"},
      {"ColourWhileReversed", "\x1b[7;34mx", kCp437, "x"},
      {"BrightBackgroundsDarkened", "\x1b[101mBg\x1b[94;103mF", kCp437, "BgF"},
      {"ResetAndDefaults", "\x1b[35;46mA\x1b[0mB\x1b[32;44mC\x1b[39mD\x1b[49mE", kCp437, "ABCDE"},
      {"OtherAttributesLeftOut", "\x1b[4;3;9;2;8mU\x1b[53mV", kCp437, "UV"},
      {"SgrOnTopOfAnAtXCode", "@X1Fa\x1b[32mb\x1b[1mc\x1b[0md", kCp437, "abcd"},
      {"AtXCodeAfterSgr", "\x1b[1;31ma@X2Eb\x1b[44mc", kCp437, "abc"},
      {"OscEndedByBelAndBySt", "a\x1b]0;evil title\x07" "b\x1b]2;t\x1b\\c", kCp437, "abc"},
      {"DcsAndTheOtherStrings", "a\x1bP1$r\x1b\\b\x1b_x\x1b\\c\x1b^y\x07" "d", kCp437, "abcd"},
      {"ReportRequests", "a\x1b[5nb\x1b[6nc\x1b[cd", kCp437, "abcd"},
      {"ModesAndCharacterSets", "a\x1b[?25lb\x1b[=7hc\x1b(Bd\x1b#8e\x1b" "cf", kCp437, "abcdef"},
      {"PrivateSgrIsNoColour", "a\x1b[?1mb\x1b[>4;2mc", kCp437, "abc"},
      {"CancelledSequence", "a\x1b[1\x18" "b\x1b[31\x1a" "c", kCp437, "abc"},
      {"SequenceCutOffByTheEnd", "ab\x1b[1;3", kCp437, "ab"},
      {"Cp437LettersFrom0x80", "\x9b" "31m\x9d" "x", kCp437, "\x9b" "31m\x9d" "x"},
      {"C1SgrInUtf8", "a\u009b" "31mb\u009b0mc", kUtf8, "abc"},
      {"C1OscInUtf8", "a\u009d" "0;title\u009c" "b\u009d2;t\u0007" "c", kUtf8, "abc"},
      {"Utf8LettersAndSgr", "\u00e9\x1b[1;32m\u2502", kUtf8, "\x82\xb3"},
  };
  for (const AgreementCase& c : cases) {
    TextLoss loss;
    const Text imported = NewsTextOf(c.bytes, c.encoding, {Attribute(7), std::nullopt}, 1, loss);
    const std::vector<ScreenRow> fromImport = ScreenOf(imported, DisplayFormat::PcBoard, nullptr);
    const DisplayFormat ansi = c.encoding == kUtf8 ? DisplayFormat::Utf8 : DisplayFormat::PcBoard;
    const std::vector<ScreenRow> fromViewer = ScreenOf(c.bytes, ansi, nullptr);
    EXPECT_EQ(ScreenDifference(fromViewer, fromImport, DisplayFormat::PcBoard), "") << c.name << ": " << imported;
    ASSERT_FALSE(fromImport.empty()) << c.name;
    EXPECT_EQ(RowText(fromImport[0]), c.text) << c.name;
  }
}

// Where the two are meant to differ: boards read "@X00" and "@XFF" as save
// and restore, so the import writes black on black and blinking bright
// white on grey as the nearest colours it can write.
TEST(ImportAndViewer, TheTwoColoursAtXCannotWriteTakeTheirNeighbours) {
  TextLoss loss;
  EXPECT_EQ(NewsTextOf("\x1b[30;40mk\x1b[1;5;37;47mw", TextEncoding::Cp437, {Attribute(7), std::nullopt}, 1, loss),
            "@X08k@X7Fw");
  const std::vector<ScreenRow> shown = ScreenOf("\x1b[30;40mk\x1b[1;5;37;47mw", DisplayFormat::Ansi, nullptr);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0][0].attr, 0x00);
  EXPECT_EQ(shown[0][1].attr, 0xFF);
}

}  // namespace
}  // namespace yarchrn::testing
