// The screen difference: pictures in, the runs of cells to send out.
#include "platform/terminal/screen_diff.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace yarchrn {
namespace {

constexpr uint8_t kGrey = 0x07;
constexpr uint8_t kYellowOnBlue = 0x1E;

std::vector<Cell> Cells(const std::string& text, uint8_t attr = kGrey) {
  std::vector<Cell> cells;
  for (char ch : text) cells.push_back({.ch = static_cast<uint8_t>(ch), .attr = attr});
  return cells;
}

void Put(Console& console, int row, int column, const std::string& text, int foreground = 7, int background = 0) {
  console.MoveCursor(row, column);
  console.SetColours(foreground, background);
  console.PrintText(text);
}

std::string Describe(const std::vector<CellRun>& runs) {
  std::string text;
  for (const CellRun& run : runs) {
    text += "(" + std::to_string(run.row) + "," + std::to_string(run.column) + ") \"";
    for (const Cell& cell : run.cells) text += static_cast<char>(cell.ch);
    text += "\" ";
  }
  return text;
}

TEST(ScreenDiffTest, SendsWhatTheTerminalDoesNotShowYet) {
  struct Case {
    const char* name;
    std::function<void(Console&)> shown;  // the picture the terminal took last
    Pen pen;                              // where the last picture left the cursor
    std::function<void(Console&)> next;   // what changes for the next
    std::vector<CellRun> runs;
  };
  const Pen unknown{};
  const auto nothing = [](Console&) {};
  const std::vector<Case> cases = {
      {"a fresh terminal takes the written cells only, row by row", nothing, unknown,
       [](Console& c) {
         Put(c, 1, 1, "ab");
         Put(c, 3, 5, "c", 14, 1);
       },
       {{.row = 1, .column = 1, .cells = Cells("ab")}, {.row = 3, .column = 5, .cells = Cells("c", kYellowOnBlue)}}},
      {"an unchanged picture sends nothing", [](Console& c) { Put(c, 2, 1, "same"); }, unknown, nothing, {}},
      {"a cell written again with what it holds sends nothing", [](Console& c) { Put(c, 2, 1, "same"); }, unknown,
       [](Console& c) { Put(c, 2, 2, "a"); }, {}},
      {"one changed cell", [](Console& c) { Put(c, 2, 1, "abc"); }, unknown, [](Console& c) { Put(c, 2, 2, "X"); },
       {{.row = 2, .column = 2, .cells = Cells("X")}}},
      {"changed cells side by side make one run", [](Console& c) { Put(c, 2, 1, "abcd"); }, unknown,
       [](Console& c) { Put(c, 2, 2, "XY"); }, {{.row = 2, .column = 2, .cells = Cells("XY")}}},
      {"a colour change alone is a change", [](Console& c) { Put(c, 2, 1, "ab"); }, unknown,
       [](Console& c) { Put(c, 2, 2, "b", 14, 1); }, {{.row = 2, .column = 2, .cells = Cells("b", kYellowOnBlue)}}},
      {"a gap of three plain cells in the colours in force is sent again",
       [](Console& c) { Put(c, 2, 1, "abcdef"); }, unknown,
       [](Console& c) {
         Put(c, 2, 1, "A");
         Put(c, 2, 5, "E");
       },
       {{.row = 2, .column = 1, .cells = Cells("AbcdE")}}},
      {"a gap of four is jumped", [](Console& c) { Put(c, 2, 1, "abcdef"); }, unknown,
       [](Console& c) {
         Put(c, 2, 1, "A");
         Put(c, 2, 6, "F");
       },
       {{.row = 2, .column = 1, .cells = Cells("A")}, {.row = 2, .column = 6, .cells = Cells("F")}}},
      {"a gap in other colours is jumped", [](Console& c) { Put(c, 2, 1, "abc"); }, unknown,
       [](Console& c) {
         Put(c, 2, 1, "A", 14, 1);
         Put(c, 2, 3, "C", 14, 1);
       },
       {{.row = 2, .column = 1, .cells = Cells("A", kYellowOnBlue)}, {.row = 2, .column = 3, .cells = Cells("C", kYellowOnBlue)}}},
      {"a gap holding a line-drawing glyph is jumped", [](Console& c) { Put(c, 2, 1, "a\xC4" "c"); }, unknown,
       [](Console& c) {
         Put(c, 2, 1, "A");
         Put(c, 2, 3, "C");
       },
       {{.row = 2, .column = 1, .cells = Cells("A")}, {.row = 2, .column = 3, .cells = Cells("C")}}},
      {"a gap never written is jumped", [](Console& c) { Put(c, 2, 1, "a"); }, unknown,
       [](Console& c) {
         Put(c, 2, 1, "A");
         Put(c, 2, 3, "C");
       },
       {{.row = 2, .column = 1, .cells = Cells("A")}, {.row = 2, .column = 3, .cells = Cells("C")}}},
      {"a gap after the pen of the last picture is sent again", [](Console& c) { Put(c, 2, 1, "abcdef"); },
       Pen{.row = 2, .column = 3, .colours = Attribute(kGrey)}, [](Console& c) { Put(c, 2, 5, "E"); },
       {{.row = 2, .column = 3, .cells = Cells("cdE")}}},
      {"a gap after a pen in unknown colours is jumped", [](Console& c) { Put(c, 2, 1, "abcdef"); },
       Pen{.row = 2, .column = 3, .colours = std::nullopt}, [](Console& c) { Put(c, 2, 5, "E"); },
       {{.row = 2, .column = 5, .cells = Cells("E")}}},
      {"after column 80 the next cell is placed afresh", nothing, unknown,
       [](Console& c) {
         Put(c, 4, 79, "yz");
         Put(c, 5, 1, "a");
       },
       {{.row = 4, .column = 79, .cells = Cells("yz")}, {.row = 5, .column = 1, .cells = Cells("a")}}},
  };
  for (const Case& c : cases) {
    Console console;
    ScreenDiff diff;
    diff.Clear(1, Console::kRows);
    c.shown(console);
    diff.Next(console, Pen{});
    c.next(console);
    const std::vector<CellRun> runs = diff.Next(console, c.pen);
    EXPECT_EQ(runs, c.runs) << c.name << ": " << Describe(runs);
    EXPECT_TRUE(diff.Next(console, Pen{}).empty()) << c.name << ": sent cells count as shown";
  }
}

TEST(ScreenDiffTest, AClearedTerminalTakesEveryWrittenCellAgain) {
  Console console;
  Put(console, 1, 1, "top");
  Put(console, 25, 78, "end");
  ScreenDiff diff;
  diff.Clear(1, Console::kRows);
  diff.Next(console, Pen{});
  diff.Clear(1, Console::kRows);
  EXPECT_EQ(diff.Next(console, Pen{}),
            (std::vector<CellRun>{{.row = 1, .column = 1, .cells = Cells("top")},
                                  {.row = 25, .column = 78, .cells = Cells("end")}}));
}

TEST(ScreenDiffTest, TwentyFourRowsFromRowTwoShowRowTwentyFiveOnTheLast) {
  Console console;
  Put(console, 1, 1, "gone");
  Put(console, 2, 1, "first");
  Put(console, 25, 1, "last");
  ScreenDiff diff;
  diff.Clear(2, Console::kRows - 1);
  EXPECT_EQ(diff.Top(), 2);
  EXPECT_EQ(diff.Next(console, Pen{}),
            (std::vector<CellRun>{{.row = 1, .column = 1, .cells = Cells("first")},
                                  {.row = 24, .column = 1, .cells = Cells("last")}}));
}

TEST(ScreenDiffTest, RowTwentyFiveMovesThePictureUpOnlyInAWindowOf24WhenItShowsSomething) {
  struct Case {
    const char* name;
    int terminalRows;
    std::function<void(Console&)> draw;
    int top;
  };
  const std::vector<Case> cases = {
      {"25 rows show every row", Console::kRows, [](Console& c) { Put(c, 25, 1, "x"); }, 1},
      {"row 25 never written", Console::kRows - 1, [](Console&) {}, 1},
      {"row 25 blank in black", Console::kRows - 1, [](Console& c) { Put(c, 25, 1, "   "); }, 1},
      {"row 25 with NUL and 255, which show as blanks", Console::kRows - 1,
       [](Console& c) { Put(c, 25, 1, std::string("\0\xFF", 2)); }, 1},
      {"row 25 with a glyph", Console::kRows - 1, [](Console& c) { Put(c, 25, 40, "x"); }, 2},
      {"row 25 blank on a coloured background", Console::kRows - 1, [](Console& c) { Put(c, 25, 1, " ", 7, 1); }, 2},
      {"the visible cursor on row 25", Console::kRows - 1,
       [](Console& c) { c.MoveCursor(25, 1, Cursor::Shown); }, 2},
      {"the hidden cursor on row 25", Console::kRows - 1, [](Console& c) { c.MoveCursor(25, 1, Cursor::Hidden); }, 1},
  };
  for (const Case& c : cases) {
    Console console;
    c.draw(console);
    EXPECT_EQ(ScreenDiff::TopFor(console, c.terminalRows), c.top) << c.name;
  }
}

}  // namespace
}  // namespace yarchrn
