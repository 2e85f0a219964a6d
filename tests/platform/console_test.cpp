// The console model: writing, wrapping, scrolling, control codes, colours
// and the values that are fatal.
#include "platform/terminal/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/run/fatal.h"

namespace yarchrn {
namespace {

using namespace std::string_literals;

// Every cell of a row has this character and attribute.
::testing::AssertionResult RowIs(const Console& console, int row, uint8_t ch, uint8_t attr) {
  for (int column = 1; column <= Console::kColumns; ++column) {
    const Cell& cell = console.At(row, column);
    if (cell.ch != ch || cell.attr != attr) {
      return ::testing::AssertionFailure() << "row " << row << " column " << column << ": " << int(cell.ch) << "/"
                                           << int(cell.attr);
    }
  }
  return ::testing::AssertionSuccess();
}

// Marks every row with its own letter so scrolling shows.
void MarkRows(Console& console) {
  for (int row = 1; row <= 25; ++row) {
    console.MoveCursor(row, 1);
    console.PrintText(std::string(1, static_cast<char>('A' + row - 1)));
  }
}

TEST(ConsoleTest, StartsBlankGreyOnBlackWithHiddenCursorAtHome) {
  Console console;
  for (int row = 1; row <= 25; ++row) EXPECT_TRUE(RowIs(console, row, ' ', 7));
  EXPECT_EQ(console.Row(), 1);
  EXPECT_EQ(console.Column(), 1);
  EXPECT_FALSE(console.CursorVisible());
  EXPECT_EQ(console.Foreground(), 7);
  EXPECT_EQ(console.Background(), 0);
  EXPECT_EQ(console.BeepCount(), 0);
  EXPECT_EQ(console.Snapshot().size(), 25u * 81u);
}

TEST(ConsoleTest, ClearScreenKeepsRow25) {
  Console console;
  console.SetColours(14, 4);
  console.MoveCursor(25, 1);
  console.PrintText("status");
  console.SetColours(7, 1);
  console.MoveCursor(5, 9, Cursor::Shown);
  console.ClearScreen();
  for (int row = 1; row <= 24; ++row) EXPECT_TRUE(RowIs(console, row, ' ', 0x17));
  EXPECT_EQ(console.RowText(25), "status" + std::string(74, ' '));
  EXPECT_EQ(console.At(25, 1).attr, 14 + 16 * 4);
  EXPECT_EQ(console.At(25, 7).attr, 7);
  EXPECT_EQ(console.Row(), 1);
  EXPECT_EQ(console.Column(), 1);
  EXPECT_TRUE(console.CursorVisible());
}

TEST(ConsoleTest, EightyCharactersOnRow25WrapOnlyWithTheNext) {
  Console console;
  MarkRows(console);
  console.MoveCursor(25, 1, Cursor::Shown);
  console.PrintText(std::string(80, '#'));
  EXPECT_EQ(console.RowText(25), std::string(80, '#'));
  EXPECT_EQ(console.RowText(1)[0], 'A');  // nothing scrolled
  EXPECT_EQ(console.Row(), 25);
  EXPECT_EQ(console.Column(), 81);  // wrap pending: shown in column 80

  console.PrintText("z");
  EXPECT_EQ(console.RowText(1)[0], 'B');
  EXPECT_EQ(console.RowText(23)[0], 'X');
  EXPECT_EQ(console.RowText(24), "z" + std::string(79, ' '));
  EXPECT_EQ(console.RowText(25), std::string(80, '#'));
  EXPECT_EQ(console.Row(), 24);
  EXPECT_EQ(console.Column(), 2);
}

TEST(ConsoleTest, FourThousandBlanksFillTheScrollingAreaOnly) {
  Console console;
  console.MoveCursor(25, 1);
  console.PrintText("keep");
  console.MoveCursor(1, 1);
  console.SetColours(7, 4);
  console.PrintText(std::string(4000, ' '));
  for (int row = 1; row <= 24; ++row) EXPECT_TRUE(RowIs(console, row, ' ', 0x47)) << row;
  EXPECT_EQ(console.RowText(25).substr(0, 5), "keep ");
  EXPECT_EQ(console.At(25, 1).attr, 7);
  EXPECT_EQ(console.Row(), 24);
  EXPECT_EQ(console.Column(), 81);
}

TEST(ConsoleTest, PrintLineEndingInColumn80MovesDownOneRow) {
  Console console;
  console.MoveCursor(10, 1);
  console.PrintLine(std::string(80, 'x'));
  EXPECT_EQ(console.Row(), 11);
  EXPECT_EQ(console.Column(), 1);
  console.PrintText("y");
  EXPECT_EQ(console.At(11, 1).ch, 'y');
  EXPECT_TRUE(RowIs(console, 12, ' ', 7));
}

TEST(ConsoleTest, NewLineOnRows24And25ScrollsAndContinuesOnRow24) {
  for (int start : {24, 25}) {
    Console console;
    MarkRows(console);
    console.SetColours(0, 2);
    console.MoveCursor(start, 5);
    console.NewLine();
    EXPECT_EQ(console.Row(), 24) << start;
    EXPECT_EQ(console.Column(), 1);
    EXPECT_EQ(console.RowText(1)[0], 'B');
    EXPECT_TRUE(RowIs(console, 24, ' ', 0x20));
    EXPECT_EQ(console.RowText(25)[0], 'Y');
  }
}

// After a command a cursor left on row 25 starts a new line (and scrolls);
// anywhere else it stays.
TEST(ConsoleTest, AfterACommandOnlyRow25StartsANewLine) {
  struct Case {
    int row, column, rowAfter, columnAfter;
    char top;  // row 1's first character after
  };
  for (const Case& c : {Case{25, 10, 24, 1, 'B'}, Case{24, 10, 24, 10, 'A'}, Case{1, 3, 1, 3, 'A'}}) {
    Console console;
    MarkRows(console);
    console.MoveCursor(c.row, c.column);
    console.AfterCommand();
    EXPECT_EQ(console.Row(), c.rowAfter) << c.row;
    EXPECT_EQ(console.Column(), c.columnAfter) << c.row;
    EXPECT_EQ(console.RowText(1)[0], c.top) << c.row;
  }
}

TEST(ConsoleTest, ColourAttributes) {
  struct Case {
    long foreground, background;
    uint8_t attr;
  };
  const std::vector<Case> cases = {
      {7, 0, 0x07}, {15, 1, 0x1F}, {20, 9, 4 + 16 + 128}, {31, 15, 0xFF}, {16, 0, 0x80}, {0, 8, 0x00}, {10, 7, 0x7A},
  };
  for (const Case& c : cases) {
    Console console;
    console.SetColours(c.foreground, c.background);
    console.PrintText("a");
    EXPECT_EQ(console.At(1, 1).attr, c.attr) << c.foreground << " on " << c.background;
    EXPECT_EQ(console.CurrentAttribute(), c.attr);
    EXPECT_EQ(console.At(1, 2).attr, 7);  // cells already there keep theirs
  }
}

TEST(ConsoleTest, ControlCodes) {
  struct Case {
    const char* name;
    int row, column;  // where the cursor starts
    Text text;
    int endRow, endColumn;
    Text row1;  // the first characters of row 1 afterwards
  };
  const std::vector<Case> cases = {
      {"tab from column 1", 1, 1, "\tx", 1, 10, "        x"},
      {"tab after text", 1, 1, "ab\tx", 1, 10, "ab      x"},
      {"tab from column 8", 1, 8, "\t", 1, 9, ""},
      {"tab from column 80", 1, 80, "\t", 1, 81, ""},
      {"CR", 1, 5, "\rx", 2, 2, ""},
      {"LF", 1, 5, "\nx", 2, 2, ""},
      {"CR LF is two new lines", 1, 5, "\r\n", 3, 1, ""},
      {"11 goes home", 7, 7, "\x0Bx", 1, 2, "x"},
      {"28 right", 3, 5, "\x1C", 3, 6, ""},
      {"28 stops at column 80", 3, 80, "\x1C", 3, 80, ""},
      {"29 left", 3, 5, "\x1D", 3, 4, ""},
      {"29 stops at column 1", 3, 1, "\x1D", 3, 1, ""},
      {"30 up", 3, 5, "\x1E", 2, 5, ""},
      {"30 stops at row 1", 1, 5, "\x1E", 1, 5, ""},
      {"30 from row 25 enters the scrolling area", 25, 5, "\x1E", 24, 5, ""},
      {"31 down", 3, 5, "\x1F", 4, 5, ""},
      {"31 stops at row 24", 24, 5, "\x1F", 24, 5, ""},
      {"31 never leaves for row 25", 25, 5, "\x1F", 25, 5, ""},
      {"moves write nothing", 1, 1, "a\x1C\x1C" "b", 1, 5, "a  b"},
      {"other control bytes are glyphs", 1, 1, "\0\x01\x08\x0E\x1A\x1B\x7F"s, 1, 8, "\0\x01\x08\x0E\x1A\x1B\x7F"s},
      {"empty text moves nothing", 4, 9, "", 4, 9, ""},
  };
  for (const Case& c : cases) {
    Console console;
    console.MoveCursor(c.row, c.column);
    console.PrintText(c.text);
    EXPECT_EQ(console.Row(), c.endRow) << c.name;
    EXPECT_EQ(console.Column(), c.endColumn) << c.name;
    EXPECT_EQ(console.RowText(1).substr(0, c.row1.size()), c.row1) << c.name;
    EXPECT_EQ(console.BeepCount(), 0) << c.name;
  }
}

TEST(ConsoleTest, LeftFromAPendingWrapCountsFromColumn80) {
  Console console;
  console.PrintText(std::string(80, 'x'));
  console.PrintText("\x1D" "y");
  EXPECT_EQ(console.Row(), 1);
  EXPECT_EQ(console.At(1, 79).ch, 'y');
}

TEST(ConsoleTest, BeepAndFormFeed) {
  Console console;
  console.PrintText("\a\a");
  EXPECT_EQ(console.BeepCount(), 2);
  EXPECT_EQ(console.Column(), 1);
  console.MoveCursor(25, 1);
  console.PrintText("bottom");
  console.MoveCursor(3, 3);
  console.SetColours(7, 2);
  console.PrintText("abc\x0C" "d");
  EXPECT_EQ(console.RowText(1), "d" + std::string(79, ' '));
  EXPECT_TRUE(RowIs(console, 3, ' ', 0x27));
  EXPECT_EQ(console.RowText(25).substr(0, 6), "bottom");
}

TEST(ConsoleTest, MoveCursorKeepsRowWhenAbsentAndSetsVisibility) {
  Console console;
  console.MoveCursor(12, 3);
  console.MoveCursor(std::nullopt, 40, Cursor::Shown);
  EXPECT_EQ(console.Row(), 12);
  EXPECT_EQ(console.Column(), 40);
  EXPECT_TRUE(console.CursorVisible());
  console.MoveCursor(25, 80);
  EXPECT_TRUE(console.CursorVisible());
  console.MoveCursor(1, 1, Cursor::Hidden);
  EXPECT_FALSE(console.CursorVisible());
}

TEST(ConsoleTest, OutOfRangeValuesAreFatal) {
  struct Case {
    const char* where;
    std::function<void(Console&)> call;
  };
  const std::vector<Case> cases = {
      {"SetColours", [](Console& c) { c.SetColours(32, 0); }},
      {"SetColours", [](Console& c) { c.SetColours(-1, 0); }},
      {"SetColours", [](Console& c) { c.SetColours(7, 16); }},
      {"SetColours", [](Console& c) { c.SetColours(7, -1); }},
      {"MoveCursor", [](Console& c) { c.MoveCursor(0, 1); }},
      {"MoveCursor", [](Console& c) { c.MoveCursor(26, 1); }},
      {"MoveCursor", [](Console& c) { c.MoveCursor(1, 0); }},
      {"MoveCursor", [](Console& c) { c.MoveCursor(1, 81); }},
      {"MoveCursor", [](Console& c) { c.MoveCursor(std::nullopt, 81); }},
  };
  for (const Case& c : cases) {
    Console console;
    console.MoveCursor(5, 5);
    try {
      c.call(console);
      ADD_FAILURE() << c.where << " returned";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.Message(), "Illegal function call");
      EXPECT_EQ(error.Where(), c.where);
    }
    EXPECT_EQ(console.Row(), 5);  // nothing changed on the way
    EXPECT_EQ(console.Column(), 5);
    EXPECT_EQ(console.Foreground(), 7);
    EXPECT_EQ(console.Background(), 0);
  }
}

}  // namespace
}  // namespace yarchrn
