// Exports and imports: a display file written in another board's codes and
// read back shows the screen the original showed, in what the format can
// hold; and a few files per format come out byte for byte as written here.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/codes/cp437.h"
#include "support/fixed_clock.h"
#include "support/screen_rows.h"
#include "support/temp_dir.h"
#include "platform/codes/control_sequences.h"
#include "view/caller_terminal.h"
#include "view/display_export.h"
#include "view/news_viewer.h"
#include "written_block.h"

namespace yarchrn::testing {
namespace {

constexpr DisplayFormat kFormats[] = {DisplayFormat::Ansi,     DisplayFormat::Utf8,  DisplayFormat::Pipe,
                                      DisplayFormat::CtrlA,    DisplayFormat::Wildcat, DisplayFormat::Telegard,
                                      DisplayFormat::Plain,    DisplayFormat::PcBoard};

std::string Describe(const ScreenRow& row) {
  std::string text;
  for (const Cell& cell : row) text += static_cast<char>(cell.ch);
  return text;
}

void ExpectSameScreen(const std::vector<ScreenRow>& original, const std::vector<ScreenRow>& readBack,
                      DisplayFormat format, const std::string& what) {
  EXPECT_EQ(ScreenDifference(original, readBack, format), "") << what;
}

std::string EveryColour() {
  std::string bytes;
  const char hex[] = "0123456789ABCDEF";
  for (int attribute = 1; attribute < 255; ++attribute) {
    bytes += std::string("@X") + hex[attribute >> 4] + hex[attribute & 15] + static_cast<char>('A' + attribute % 26);
    if (attribute % 40 == 0) bytes += "\r\n";
  }
  // Black on black and blinking white on white, which "@X" saves and
  // restores with, set by ANSI.
  return bytes + "\x1B[0;30;40mk\x1B[0;1;5;37;47mw@X07\r\n";
}

std::string EveryGlyph() {
  std::string bytes;
  for (int code = 0; code < 256; ++code) {
    const uint8_t byte = static_cast<uint8_t>(code);
    // The bytes a terminal acts on are written as "?" (a test of their own).
    if (IsActingCode(byte) || byte == '@') continue;
    bytes += static_cast<char>(byte);
    if (code % 64 == 63) bytes += "\r\n";
  }
  return bytes;
}

struct RoundTripCase {
  const char* name;
  std::string bytes;
};

const std::vector<RoundTripCase>& RoundTripCases() {
  static const std::vector<RoundTripCase> cases = {
      {"EveryColour", EveryColour()},
      {"EveryGlyph", EveryGlyph()},
      {"Blink", "@X8Fblink@X07 plain @XCEboth@X07\r\n"},
      {"ClearAndPauses", "one\r\n@CLS@two@MORE@three\r\n@PAUSE@four@WAIT@five@CLS@"},
      {"ColourAcrossLineEnds", "@X1Ewhole\r\nnext line\r\n\r\n@X07back@X4F\r\n@X07x"},
      {"LoneLineFeedsAndReturns", "ab\ncd\rX\n\nef"},
      {"EightyColumnRowsWithoutLineEnds",
       "@X1F" + std::string(80, '=') + "@X2E" + std::string(80, '-') + "@X07\r\nafter"},
      {"LiteralsThatLookLikeCodes", "|12 |CL |PA `1F `` @0F@ @CLS@ \x01K \x01" "A | ` @ end|\r\n"},
      {"MacrosFilled", "@X1F@USER@ of @CITY:20R@|@BOARDNAME:12C@|\r\n"},
      {"SavedColour", "@X1FA@X00@X4EB@XFFC\r\n"},
      {"PositionAndClearToEnd", "@X1Fab@POS:10@c@X07\r\n"},
      {"AnsiInTheFile", "\x1B[1;33;44mansi\x1B[0m text \x1B[5;31mred\x1B[0m\r\n"},
      {"Tabs", "a\tb\t\tc\r\n"},
      {"Empty", ""},
  };
  return cases;
}

class Exports : public TempDirTest {
 protected:
  Exports() : caller_(clock_) { caller_.Set("BOARDNAME", "Yarrowick BBS"); }

  void ExpectRoundTrip(const std::string& name, const std::string& bytes) {
    const std::vector<ScreenRow> original = ScreenOf(bytes, DisplayFormat::PcBoard, &caller_);
    for (DisplayFormat format : kFormats) {
      const std::string what = name + " as " + FormatName(format);
      const Exported exported = ExportInMemory(bytes, {.to = format, .caller = &caller_});
      ExpectSameScreen(original, ScreenOf(exported.bytes, format, &caller_), format, what);
      // Read in pieces, by the reader that --from names.
      ExpectSameScreen(original, ScreenOf(exported.bytes, format, &caller_, 1), format, what + " in pieces");
      EXPECT_EQ(ExportInMemory(bytes, {.to = format, .caller = &caller_}, 1).bytes, exported.bytes) << what << " in pieces";
    }
  }

  // A block as yarchrn writes it, with old news after it.
  std::string Block(BlockWriter writer, const RunState& run) {
    return WrittenBlock(dir_ / "nws2.tmp", writer, run) + "OLD NEWS\r\n";
  }

  FixedClock clock_{"03-14-2026", "09:30:15"};
  SampleCaller caller_;
};

// Every format to every other: the colour sheet and every glyph, written in
// each format and from there in each other, show the screen the first one
// showed, in what the second can hold (ANSI drawn on the canvas as a caller
// sees it).
TEST_F(Exports, EveryFormatToEveryOtherShowsTheSameScreen) {
  const std::string sheet = EveryColour() + EveryGlyph() + "@X1Fframe@X07 |12 `1F @CLS@after\r\n";
  for (const DisplayFormat from : kFormats) {
    const std::string source = ExportInMemory(sheet, {.to = from, .caller = &caller_}).bytes;
    const std::vector<ScreenRow> shown = ScreenOf(source, from, &caller_);
    for (const DisplayFormat to : kFormats) {
      const std::string what = std::string(FormatName(from)) + " to " + FormatName(to);
      const std::string out = ExportInMemory(source, {.from = from, .to = to, .caller = &caller_}).bytes;
      EXPECT_EQ(ScreenDifference(shown, ScreenOf(out, to, &caller_), to, Compare::AsShown), "") << what;
    }
  }
}

TEST_F(Exports, ReadingBackWhatAFormatWroteShowsTheSameScreen) {
  for (const RoundTripCase& c : RoundTripCases()) ExpectRoundTrip(c.name, c.bytes);
}

TEST_F(Exports, TheBlocksYarchrnWritesShowTheSameInEveryFormat) {
  RunState run;
  run.settings.BoardName = "Yarrowick BBS";
  run.settings.TimeFormat = 24;
  run.NewsTitle = "Spring news";
  for (int line = 1; line <= 10; ++line) run.NewsLines[line] = "Line " + std::to_string(line) + " | `1F @0F@";
  ExpectRoundTrip("EditorBlock", Block(WriteEditorBlock, run));
  run.ImportCount = 30;
  for (int line = 1; line <= 30; ++line) run.NewsLines[line] = "Import " + std::to_string(line);
  ExpectRoundTrip("ImportBlock", Block(WriteImportBlock, run));
}

struct ExactCase {
  const char* name;
  DisplayFormat to;
  std::string bytes;
  std::string expected;
};

TEST_F(Exports, EachFormatWritesItsOwnCodes) {
  const std::vector<ExactCase> cases = {
      {"AnsiColoursBoldForBright", DisplayFormat::Ansi, "@X1Fab@X8Cc@X07\r\n",
       "\x1B[0;1;37;44mab\x1B[0;1;5;31;40mc\x1B[0;37;40m\r\n"},
      {"AnsiClearAndLoneLf", DisplayFormat::Ansi, "a\n@CLS@b@MORE@c", "a\r\n\x1B[2J\x1B[Hbc"},
      {"Utf8ClearGoesHome", DisplayFormat::Utf8, "ab@CLS@c@CLS@", "ab\x1B[2J\x1B[Hc\x1B[2J\x1B[H"},
      {"Utf8Glyphs", DisplayFormat::Utf8, "\xDA\xC4\xBF\x01\x7F\r\n", "┌─┐☺⌂\r\n"},
      {"PipeForegroundBackgroundAndLineStarts", DisplayFormat::Pipe, "@X1Eab\r\ncd@X07\r\nx",
       "|14|17ab\r\n|14|17cd|07|16\r\nx"},
      {"PipeClearPauseAndLiteral", DisplayFormat::Pipe, "@CLS@|12@MORE@", "|CL||0712|PA"},
      {"PipeBlinkingBackgrounds", DisplayFormat::Pipe, "@X8Fa@X0Fb@XC1c", "|15|24a|16b|01|28c"},
      {"CtrlALettersBrightBlinkBackground", DisplayFormat::CtrlA, "@X1Fa@X9Eb@X07c",
       "\x01H\x01" "4a\x01Y\x01Ib\x01N" "c"},
      {"CtrlAClearPauseDelayAndByteOne", DisplayFormat::CtrlA, "@CLS@\x01@MORE@@DELAY:26@",
       "\x01L\x01" "A\x01P\x01.\x01;\x01,"},
      {"WildcatCodes", DisplayFormat::Wildcat, "@X1Fa@ b@CLS@@WAIT@", "@1F@a@@1F@ b@CLS@@PAUSE@"},
      {"TelegardCodes", DisplayFormat::Telegard, "@X4Ea`b@CLS@@MORE@", "`4Ea``4Eb\f"},
      {"PlainTextAlone", DisplayFormat::Plain, "@X1Fab\x1B[1mc@CLS@d@MORE@e\n", "abc\r\nde\r\n"},
      {"PcBoardNormalised", DisplayFormat::PcBoard, "@X1fa@X00@X4Eb@XFFc\n@POS:9@@BEEP@@HANGUP@",
       "@X1Fa@X4Eb@X1Fc\r\n@POS:9@@BEEP@@HANGUP@"},
      {"PcBoardValuesAreText", DisplayFormat::PcBoard, "@USER@", "SAMPLE CALLER"},
      {"RowOfEightyKeepsNoLineEnd", DisplayFormat::Ansi, std::string(80, '-') + "x", std::string(80, '-') + "x"},
  };
  for (const ExactCase& c : cases) {
    EXPECT_EQ(ExportInMemory(c.bytes, {.to = c.to, .caller = &caller_}).bytes, c.expected) << c.name;
  }
}

// A title, a clipboard write, a device query and its kind reach no caller
// through any format: only the colours, cursor moves and erases an ANSI-BBS
// terminal acts on are written, and only where the format takes ANSI.
TEST_F(Exports, NoFormatPassesStringsOrReportRequestsThrough) {
  const std::string hostile =
      "A\x1B]0;evil title\x07" "B\x1B[5nC\x1B[6nD\x1B[cE\x1BP1$r\x1B\\F\x1B]52;c;ZXZpbA==\x1B\\G"
      "\x1B[?1049hH\x1B[>cI\x1B[31mJ\x1B[2;3HK\x1B[s\x1B[uL\x1B";
  for (const DisplayFormat from : {DisplayFormat::PcBoard, DisplayFormat::Ansi, DisplayFormat::Utf8}) {
    for (const DisplayFormat to : kFormats) {
      const std::string what = std::string(FormatName(from)) + " to " + FormatName(to);
      const std::string out = ExportInMemory(hostile + "\r\n", {.from = from, .to = to}).bytes;
      EXPECT_EQ(out.find("evil"), std::string::npos) << what;
      EXPECT_EQ(out.find('\a'), std::string::npos) << what;
      ControlSequenceReader reader;
      std::string text;
      std::vector<std::string> sequences;
      for (const char byte : out) {
        reader.Put(static_cast<unsigned char>(byte));
        while (const ControlToken* token = reader.Next()) {
          if (token->kind == ControlToken::Kind::Text) {
            if (token->character >= 'A' && token->character <= 'L') text += static_cast<char>(token->character);
            continue;
          }
          if (token->kind == ControlToken::Kind::Control) continue;
          EXPECT_TRUE(CallerTerminal::ActsOn(*token)) << what << ": " << static_cast<int>(token->kind);
          sequences.push_back(token->Bytes());
        }
      }
      reader.End();
      EXPECT_EQ(reader.Next(), nullptr) << what << ": a sequence left open";
      EXPECT_EQ(text, "ABCDEFGHIJKL") << what;
      const bool ansi = to == DisplayFormat::Ansi || to == DisplayFormat::Utf8;
      if (ansi) {
        EXPECT_EQ(sequences, (std::vector<std::string>{"\x1B[31m", "\x1B[2;3H", "\x1B[s", "\x1B[u"})) << what;
      } else if (to == DisplayFormat::PcBoard && !DrawsOnCanvas(from, to)) {
        // The board passes the moves to its callers; the colour is "@X".
        EXPECT_EQ(sequences, (std::vector<std::string>{"\x1B[2;3H", "\x1B[s", "\x1B[u"})) << what;
      } else {
        // The colour in the format's codes; the move drawn where the file is
        // ANSI, else left out.
        EXPECT_EQ(sequences, std::vector<std::string>{}) << what;
      }
      if (to == DisplayFormat::Plain) {
        const bool drawn = from != DisplayFormat::PcBoard;
        EXPECT_EQ(out, drawn ? "ABCDEFGHIJ\r\n  KL\r\n" : "ABCDEFGHIJKL\r\n") << what;
      }
    }
  }
}

// A byte of text that a caller's terminal would act on reaches no export,
// from a source in any format: it is written as "?", as the import writes
// it, or drawn where ANSI is drawn; a bell for "@BEEP@", the formats' own codes and the line ends stay.
TEST_F(Exports, AByteATerminalActsOnIsWrittenAsAQuestionMarkInEveryFormat) {
  const uint8_t acting[] = {0, 5, 7, 8, 11, 12, 14, 15, 17, 19, 24, 27, 28, 29, 30, 31, 127};
  for (const DisplayFormat from : kFormats) {
    for (const DisplayFormat to : kFormats) {
      for (const uint8_t byte : acting) {
        const std::string what =
            std::string(FormatName(from)) + " to " + FormatName(to) + " byte " + std::to_string(byte);
        const std::string out =
            ExportInMemory(std::string("a") + static_cast<char>(byte) + "b\r\n", {.from = from, .to = to, .caller = &caller_})
                .bytes;
        const bool glyph = to == DisplayFormat::Utf8 && CallerTerminal::ShowsAsGlyph(byte);  // ♣, ♫, ⌂ and the rest
        // ANSI drawn for a board without it: the byte acts on the drawing
        // as the caller's terminal acts on it, and reaches the export as
        // the rows and clears it made.
        const bool drawn = DrawsOnCanvas(from, to);
        // A form feed there, and in Telegard's codes, is a clear: the
        // target's own clear (Telegard's a form feed) stands for it.
        if (byte == 12 && (drawn || from == DisplayFormat::Telegard)) continue;
        if (byte != 27 && !glyph && !drawn) {
          EXPECT_NE(out.find("a?b"), std::string::npos) << what << ": " << out;
        }
        EXPECT_EQ(out.find(static_cast<char>(byte)), std::string::npos) << what << ": " << out;
        EXPECT_NE(out.find("\r\n"), std::string::npos) << what;
      }
    }
  }
  for (const DisplayFormat to : kFormats) {
    if (to == DisplayFormat::Plain || to == DisplayFormat::PcBoard) continue;  // no bell; PCBoard keeps the macro
    EXPECT_NE(ExportInMemory("a@BEEP@b", {.to = to, .caller = &caller_}).bytes.find('\a'), std::string::npos)
        << FormatName(to);
  }
}

TEST_F(Exports, ImportsReadEachBoardsCodes) {
  const struct {
    const char* name;
    DisplayFormat from;
    std::string bytes;
    std::string pcboard;  // the same display in "@X" codes
  } cases[] = {
      {"PipeKeepsTheOtherHalf", DisplayFormat::Pipe, "|17a|14b|00|23c|32d", "@X17a@X1Eb@X10@X70c|32d"},
      {"PipeBlinkingBackgrounds", DisplayFormat::Pipe, "|14|28a|20b|31c", "@XCEa@X4Eb@XFEc"},
      {"PipeClearAndPause", DisplayFormat::Pipe, "a|CLb|PAc", "a@CLS@b@MORE@c"},
      {"PipeMacrosTakeTheCallersValues", DisplayFormat::Pipe, "|BN |UH|", "@BOARDNAME@ @USER@|"},
      {"WildcatMacrosTakeTheCallersValues", DisplayFormat::Wildcat, "@BBS@ @CITY@ @DAYBYTES@", "@BOARDNAME@ @CITY@ @DAYBYTES@"},
      {"CtrlALowerCaseAndNormal", DisplayFormat::CtrlA, "\x01h\x01r\x01" "1a\x01nb\x01" "Ac\x01Zd", "@X4Ca@X07b\x01" "cd"},
      {"WildcatEitherCase", DisplayFormat::Wildcat, "@1f@a@1F b@PAUSE@", "@X1Fa@1F b@MORE@"},
      {"TelegardEitherCase", DisplayFormat::Telegard, "`1fa`Gb", "@X1Fa`Gb"},
      {"Utf8BackToCodePage437", DisplayFormat::Utf8, "┌─┐ ☺ € \xFF", "\xDA\xC4\xBF \x01 ? ?"},
      {"AnsiMacrosAreText", DisplayFormat::Ansi, "@USER@ @X1F", ""},
  };
  for (const auto& c : cases) {
    for (size_t piece : {0, 1}) {
      const std::vector<ScreenRow> got = ScreenOf(c.bytes, c.from, &caller_, piece);
      if (c.from == DisplayFormat::Ansi) {
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(Describe(got[0]).substr(0, 11), "@USER@ @X1F") << c.name;
        continue;
      }
      ExpectSameScreen(ScreenOf(c.pcboard, DisplayFormat::PcBoard, &caller_), got, DisplayFormat::PcBoard,
                       std::string(c.name) + " in pieces of " + std::to_string(piece));
    }
  }
}

// Telegard's clear is a form feed: read as the clear, it is every other
// format's clear, not a byte written as "?".
TEST_F(Exports, TelegardsFormFeedIsTheClearInEveryFormat) {
  for (const DisplayFormat to : kFormats) {
    const std::string out = ExportInMemory("a\fb", {.from = DisplayFormat::Telegard, .to = to}).bytes;
    const std::string clear = ExportInMemory("a@CLS@b", {.to = to}).bytes;
    EXPECT_EQ(out, clear) << FormatName(to);
  }
}

TEST_F(Exports, KeptMacrosTakeTheTargetsFormOrStandInAtTheirWidthWithANote) {
  const std::string bytes = "@BOARDNAME@ @USER:20R@ @CITY@\r\n@NOSUCH@";
  const std::string user = std::string(20, ' ');
  const std::string given = "Yarrowick BBS";  // the one value the test's caller was given
  const struct {
    DisplayFormat to;
    std::string expected;
    std::vector<std::string> notes;
  } cases[] = {
      {DisplayFormat::PcBoard, "@BOARDNAME@ @USER:20R@ @CITY@\r\n@NOSUCH@", {}},
      {DisplayFormat::Pipe, "|BN " + user + " \r\n@NOSUCH@",
       {"1: @USER:20R@ written as 20 blanks: the format has no macro for it",
        "1: @CITY@ left out: the format has no macro for it"}},
      {DisplayFormat::CtrlA, "@BOARDNAME@ @USER-R20@ @CITY@\r\n@\x01NNOSUCH@\x01N", {}},
      {DisplayFormat::Wildcat, "@BBS@ " + user + " @CITY@\r\n@@07@NOSUCH@@07@",
       {"1: @USER:20R@ written as 20 blanks: the format has no macro for it"}},
      {DisplayFormat::Ansi, given + " " + user + " \r\n@NOSUCH@",
       {"1: @BOARDNAME@ written as its given value: the format has no macro for it",
        "1: @USER:20R@ written as 20 blanks: the format has no macro for it",
        "1: @CITY@ left out: the format has no macro for it"}},
  };
  for (const auto& c : cases) {
    const Exported exported = ExportInMemory(bytes, {.to = c.to, .caller = &caller_, .keepMacros = true});
    EXPECT_EQ(exported.bytes, c.expected) << FormatName(c.to);
    EXPECT_EQ(exported.notes, c.notes) << FormatName(c.to);
  }
}

TEST(DisplayFormats, NamesAndExtensions) {
  for (DisplayFormat format : kFormats) EXPECT_EQ(FormatNamed(FormatName(format)), format);
  EXPECT_EQ(FormatNamed("ctrla"), std::nullopt);
  const struct {
    const char* name;
    DisplayFormat format;
  } cases[] = {
      {"WELCOME.ANS", DisplayFormat::Ansi}, {"news.utf8ans", DisplayFormat::Utf8},
      {"logon.asc", DisplayFormat::CtrlA},  {"bye.msg", DisplayFormat::CtrlA},
      {"x.rg", DisplayFormat::Pipe},        {"x.PIP", DisplayFormat::Pipe},
      {"x.tg", DisplayFormat::Telegard},    {"WELCOME.BBS", DisplayFormat::Wildcat},
      {"NEWS.pcb", DisplayFormat::PcBoard}, {"NEWS", DisplayFormat::PcBoard},
      {"ans", DisplayFormat::PcBoard},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatOfFile(c.name), c.format) << c.name;
}

}  // namespace
}  // namespace yarchrn::testing
