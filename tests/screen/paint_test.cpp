// ClearToColour, PrintAt, Frame and the usage screen on the console model.
#include "screen/paint.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/run/fatal.h"
#include "screen/usage.h"
#include "support/usage_text.h"

namespace yarchrn {
namespace {

uint8_t Attr(int fg, int bg) { return static_cast<uint8_t>(fg + 16 * bg); }

TEST(ClearToColour, PaintsRowsOneToTwentyFourAndKeepsRowTwentyFive) {
  for (int background : {0, 1}) {
    Console console;
    console.MoveCursor(25, 1);
    console.SetColours(14, 2);
    console.PrintText("status");
    ClearToColour(console, background);
    for (int row = 1; row <= 24; ++row) {
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(console.At(row, column), (Cell{' ', Attr(7, background)})) << row << "," << column;
      }
    }
    EXPECT_EQ(console.RowText(25).substr(0, 6), "status");
    EXPECT_EQ(console.At(25, 1).attr, Attr(14, 2));
    EXPECT_EQ(console.Foreground(), 7);
    EXPECT_EQ(console.Background(), 0);
    EXPECT_EQ(console.Row(), 24);
    EXPECT_EQ(console.Column(), 81);
  }
}

TEST(PrintAt, CentresOnTheEvenColumnAndRestoresColours) {
  struct Case {
    int length;
    int column;
  };
  for (Case c : {Case{13, 34}, {29, 26}, {32, 25}, {46, 18}, {1, 40}, {5, 38}, {27, 28}, {78, 2}, {79, 2}, {80, 1}}) {
    Console console;
    console.MoveCursor(1, 1, Cursor::Shown);
    PrintAt(console, Text(c.length, 'x'), {.row = 5, .column = 70, .align = Align::Centred}, Colours{14, 1});
    EXPECT_EQ(console.At(5, c.column).ch, 'x') << c.length;
    if (c.column > 1) {
      EXPECT_EQ(console.At(5, c.column - 1).ch, ' ') << c.length;
    }
    EXPECT_EQ(console.At(5, c.column).attr, Attr(14, 1));
    EXPECT_FALSE(console.CursorVisible());
    EXPECT_EQ(console.Foreground(), 7);
    EXPECT_EQ(console.Background(), 0);
    EXPECT_EQ(console.Column(), c.column + c.length);
  }
}

TEST(PrintAt, BlinkAddsSixteenToTheForeground) {
  Console console;
  PrintAt(console, "!", {.row = 3, .column = 7}, Colours{12, 0}, Blink::On);
  EXPECT_EQ(console.At(3, 7), (Cell{'!', static_cast<uint8_t>(12 + 128)}));
}

TEST(Frame, DrawsLitAndShadedParts) {
  struct Case {
    FrameShade shade;
    int lit;
    int shaded;
  };
  // Shade mode 3 is none of the named ones: both parts in the frame's colour.
  for (Case c : {Case{FrameShade::LitBlack, 0, 9}, {FrameShade::ShadedBlack, 9, 0}, {FrameShade::Flat, 9, 9},
                 {static_cast<FrameShade>(3), 9, 9}}) {
    Console console;
    Frame(console, {.top = 1, .left = 1, .bottom = 4, .right = 80}, Colours{9, 1}, {FrameLines::Single, c.shade});
    EXPECT_EQ(console.At(1, 1), (Cell{218, Attr(c.lit, 1)}));
    EXPECT_EQ(console.At(1, 2), (Cell{196, Attr(c.lit, 1)}));
    EXPECT_EQ(console.At(1, 79), (Cell{196, Attr(c.lit, 1)}));
    EXPECT_EQ(console.At(1, 80), (Cell{191, Attr(c.shaded, 1)}));
    EXPECT_EQ(console.At(2, 1), (Cell{179, Attr(c.lit, 1)}));
    EXPECT_EQ(console.At(3, 80), (Cell{179, Attr(c.shaded, 1)}));
    EXPECT_EQ(console.At(4, 1), (Cell{192, Attr(c.lit, 1)}));
    EXPECT_EQ(console.At(4, 40), (Cell{196, Attr(c.shaded, 1)}));
    EXPECT_EQ(console.At(4, 80), (Cell{217, Attr(c.shaded, 1)}));
    EXPECT_EQ(console.At(2, 2).ch, ' ');  // the inside is not painted
    EXPECT_EQ(console.Foreground(), c.shaded);
    EXPECT_EQ(console.Background(), 1);
    EXPECT_EQ(console.Row(), 4);
    EXPECT_EQ(console.Column(), 80);
    EXPECT_EQ(console.At(5, 1).ch, ' ');
  }
}

TEST(Frame, LineStylesAndAFrameOfTwoRows) {
  const uint8_t styles[4][6] = {
      {218, 191, 192, 217, 196, 179}, {201, 187, 200, 188, 205, 186},
      {213, 184, 212, 190, 205, 179}, {214, 183, 211, 189, 196, 186}};
  for (int fType = 1; fType <= 4; ++fType) {
    Console console;
    Frame(console, {.top = 8, .left = 10, .bottom = 9, .right = 20}, Colours{12, 4},
          {static_cast<FrameLines>(fType), FrameShade::LitBlack});
    const uint8_t* s = styles[fType - 1];
    EXPECT_EQ(console.At(8, 10).ch, s[0]);
    EXPECT_EQ(console.At(8, 20).ch, s[1]);
    EXPECT_EQ(console.At(9, 10).ch, s[2]);
    EXPECT_EQ(console.At(9, 20).ch, s[3]);
    EXPECT_EQ(console.At(8, 11).ch, s[4]);
    EXPECT_EQ(console.At(9, 19).ch, s[4]);
    EXPECT_EQ(console.At(8, 21).ch, ' ');
    EXPECT_EQ(console.At(10, 10).ch, ' ');  // no vertical characters
  }
}

TEST(Frame, ATopRowOnTwentyFourScrollsAfterEachLineEnd) {
  Console console;
  console.MoveCursor(1, 1);
  console.PrintText("top");
  Frame(console, {.top = 24, .left = 1, .bottom = 25, .right = 10}, Colours{7, 0},
        {FrameLines::Single, FrameShade::Flat});
  // Steps 1, 2 and 6 end their lines on row 24: three scrolls.
  EXPECT_EQ(console.RowText(1).substr(0, 3), "   ");
  EXPECT_EQ(console.At(21, 1).ch, 218);
  EXPECT_EQ(console.At(22, 10).ch, 191);
  EXPECT_EQ(console.At(25, 1).ch, 192);
}

TEST(ShowUsage, DrawsTheTwelveLinesAndEndsWithStatusOne) {
  Console console;
  console.MoveCursor(25, 1);
  console.PrintText("kept");
  int status = -1;
  std::string reason;
  try {
    ShowUsage(console, "no -C option");
  } catch (const RunEnd& end) {
    status = end.status;
    reason = end.reason;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(reason, "no -C option");  // for the line below the screen, never on it
  // The usage text stands from row 2 on, every character bright white on
  // black; the rest of the screen keeps the grey on black of the clearing.
  std::vector<std::string> rows(24);
  std::istringstream text(kUsageText);
  for (size_t row = 1; row < rows.size() && std::getline(text, rows[row]);) ++row;
  for (int row = 1; row <= 24; ++row) {
    const std::string& line = rows[row - 1];
    EXPECT_EQ(console.RowText(row), line + std::string(80 - line.size(), ' ')) << "row " << row;
    const size_t first = line.find_first_not_of(' ');
    const size_t last = line.find_last_not_of(' ');
    for (int column = 1; column <= 80; ++column) {
      const size_t at = static_cast<size_t>(column - 1);
      if (first != std::string::npos && at < first) continue;  // before the text: left or printed blanks
      const bool inText = first != std::string::npos && at <= last;
      EXPECT_EQ(console.At(row, column).attr, inText ? Attr(15, 0) : Attr(7, 0)) << row << "," << column;
    }
  }
  EXPECT_EQ(console.RowText(25).substr(0, 4), "kept");
  EXPECT_EQ(console.Row(), 19);
  EXPECT_EQ(console.Column(), 1);
  EXPECT_FALSE(console.CursorVisible());
  EXPECT_EQ(console.Foreground(), 7);
  EXPECT_EQ(console.Background(), 0);
}

}  // namespace
}  // namespace yarchrn
