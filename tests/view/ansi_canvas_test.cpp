// ANSI written in the codes of boards without ANSI: the cursor's moves are
// drawn on the caller's screen and its rows written out, so the file shows
// as the ANSI did and no escape sequence is left in it; and the escape
// sequences in a file of another board's codes set its colours or are left
// out with a note.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ansi_art.h"
#include "platform/codes/cp437.h"
#include "support/fixed_clock.h"
#include "support/screen_rows.h"
#include "view/caller_screen.h"

namespace yarchrn::testing {
namespace {

constexpr DisplayFormat kWithoutAnsi[] = {DisplayFormat::Pipe,     DisplayFormat::CtrlA, DisplayFormat::Wildcat,
                                          DisplayFormat::Telegard, DisplayFormat::Plain, DisplayFormat::PcBoard};

TEST(AnsiCanvas, ArtShowsTheSameInEveryBoardsCodesAndBackInAnsi) {
  FixedClock clock("03-14-2026", "09:30:15");
  SampleCaller caller(clock);
  const struct {
    DisplayFormat from;
    std::string art;
  } sources[] = {{DisplayFormat::Ansi, AnsiArt()}, {DisplayFormat::Utf8, Utf8AnsiArt()}};
  for (const auto& source : sources) {
    const std::vector<ScreenRow> original = ScreenOf(source.art, source.from, &caller);
    for (const DisplayFormat to : kWithoutAnsi) {
      const std::string what = std::string(FormatName(source.from)) + " to " + FormatName(to);
      const Exported exported = ExportInMemory(source.art, {.from = source.from, .to = to, .caller = &caller});
      EXPECT_EQ(exported.bytes.find('\x1B'), std::string::npos) << what;
      EXPECT_EQ(exported.notes, std::vector<std::string>{}) << what;
      EXPECT_EQ(ExportInMemory(source.art, {.from = source.from, .to = to, .caller = &caller}, 1).bytes, exported.bytes)
          << what << " in pieces";
      EXPECT_EQ(ScreenDifference(original, ScreenOf(exported.bytes, to, &caller), to, Compare::AsShown), "") << what;
      // And from there back to ANSI.
      const Exported back = ExportInMemory(exported.bytes, {.from = to, .to = DisplayFormat::Ansi, .caller = &caller});
      EXPECT_EQ(ScreenDifference(original, ScreenOf(back.bytes, DisplayFormat::Ansi, &caller), to, Compare::AsShown), "")
          << what << " and back";
    }
  }
}

TEST(AnsiCanvas, MovesBecomeBlanksAndRowsClearsTheBoardsClear) {
  const struct {
    const char* name;
    DisplayFormat to;
    std::string ansi;
    std::string expected;
  } cases[] = {
      {"ForwardIsBlanks", DisplayFormat::Plain, "Black\x1B[12CBlack", "Black            Black\r\n"},
      {"UpOverwrites", DisplayFormat::Plain, "one\r\ntwo\x1B[A\x1B[2D!", "o!e\r\ntwo\r\n"},
      {"PositionMakesRows", DisplayFormat::Plain, "\x1B[3;4Hx", "\r\n\r\n   x\r\n"},
      {"EraseToTheLineEnd", DisplayFormat::Plain, "abcdef\x1B[3D\x1B[K", "abc\r\n"},
      {"ClearIsTheBoardsOwn", DisplayFormat::Pipe, "\x1B[2J\x1B[Ha\x1B[2J\x1B[Hb", "|CLa\r\n|CLb\r\n"},
      {"ColoursByCellBlanksOnBlackCut", DisplayFormat::Pipe, "\x1B[1;31ma\x1B[44m \x1B[0;32m  ",
       "|12|16a|17 |07|16\r\n"},
      {"BlanksOnBlackNeedNoCode", DisplayFormat::Wildcat, "\x1B[31ma\x1B[34m \x1B[32mb", "@04@a @02@b\r\n"},
      {"LiteralsEscaped", DisplayFormat::Telegard, "a`1F", "a``071F\r\n"},
      // A full row keeps no line end; the empty row after it starts with a
      // blank, where a terminal that wraps at the next glyph wraps.
      {"FullRowThenAnEmptyOne", DisplayFormat::Plain, std::string(80, '=') + "\r\n\r\nx",
       std::string(80, '=') + " \r\nx\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExportInMemory(c.ansi, {.from = DisplayFormat::Ansi, .to = c.to}).bytes, c.expected) << c.name;
  }
}

// Only the caller's screen is held: however long the file, every row but
// the screen's last 24 has been written out by the time the next piece is
// read.
TEST(AnsiCanvas, RowsThatScrollOffAreWrittenOutAtOnce) {
  constexpr long kRows = 20000;
  DisplayExporter exporter({.from = DisplayFormat::Ansi, .to = DisplayFormat::Pipe}, [](long, const std::string&) {});
  std::string out;
  long written = 0;
  long mostHeld = 0;
  for (long row = 1; row <= kRows; ++row) {
    exporter.Feed("\x1B[3" + std::to_string(row % 8) + "m" + std::to_string(row) + (row > 1 ? "\x1B[A\x1B[B" : "") + "\r\n", out);
    written += std::count(out.begin(), out.end(), '\n');
    mostHeld = std::max(mostHeld, row - written);
  }
  exporter.Finish(out);
  written += std::count(out.begin(), out.end(), '\n');
  EXPECT_EQ(written, kRows);
  EXPECT_LE(mostHeld, CallerScreen::kRows);
}

// In a file of another board's codes an SGR sets the colours, a clear
// screen is the target's clear, and any other sequence is left out with a
// note for its line.
TEST(AnsiCanvas, SequencesInOtherFormatsSetColoursOrAreLeftOutWithANote) {
  const std::string file = "@X1Fa\x1B[1;31mb\x1B[2;5Hc\x1B[Kd\r\ne\x1B[Af\x1B[2Jg\x1B[0m\x1B[7mh\r\n";
  const struct {
    DisplayFormat from;
    DisplayFormat to;
    std::string file;
    std::string expected;
  } cases[] = {
      {DisplayFormat::PcBoard, DisplayFormat::Pipe, file, "|15|17a|12bcd\r\n|12|17ef|CLg|07|16|00|23h\r\n"},
      // The board passes the moves to its callers.
      {DisplayFormat::PcBoard, DisplayFormat::PcBoard, file, "@X1Fa@X1Cb\x1B[2;5Hc\x1B[Kd\r\ne\x1B[Af@CLS@g@X07@X70h\r\n"},
      {DisplayFormat::PcBoard, DisplayFormat::Plain, file, "abcd\r\nef\r\ngh\r\n"},
      {DisplayFormat::Pipe, DisplayFormat::CtrlA, "|14x\x1B[44my\x1B[5Cz", "\x01Y\x01Hx\x01" "4yz"},
  };
  const std::vector<std::string> notes = {"1: cursor move or erase left out: the format has none",
                                          "2: cursor move or erase left out: the format has none"};
  for (const auto& c : cases) {
    const std::string what = std::string(FormatName(c.from)) + " to " + FormatName(c.to);
    const Exported exported = ExportInMemory(c.file, {.from = c.from, .to = c.to});
    EXPECT_EQ(exported.bytes, c.expected) << what;
    if (c.to == DisplayFormat::PcBoard) {
      EXPECT_EQ(exported.notes, std::vector<std::string>{}) << what;
    } else {
      EXPECT_EQ(exported.notes, c.from == DisplayFormat::Pipe ? std::vector<std::string>{notes[0]} : notes) << what;
    }
  }
}

}  // namespace
}  // namespace yarchrn::testing
