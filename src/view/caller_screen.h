// A caller's screen: 24 rows of 80 cells that scroll, the cursor (its
// column at 81 while a wrap is pending, as on a VT100), the colours, and a
// saved cursor. Rows that scroll off the top, or that a clear takes away,
// go to a row sink when there is one: that is how the screen becomes lines
// of text or a web page without ever holding more than one screenful.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/terminal/console.h"

namespace yarchrn {

using ScreenRow = std::array<Cell, Console::kColumns>;

class RowSink {
 public:
  virtual ~RowSink() = default;
  // The next row of the whole display, top to bottom.
  virtual void Row(const ScreenRow& row) = 0;
  // A page ends after the rows given so far (a pause or a clear screen).
  virtual void PageBreak() {}
};

class CallerScreen {
 public:
  static constexpr int kRows = 24;
  static constexpr int kColumns = Console::kColumns;

  // On a terminal a row scrolled in, and a cleared screen, take the current
  // colours. Going to a sink instead, the display is one long page whose
  // new rows start out light grey on black.
  explicit CallerScreen(RowSink* sink = nullptr) : sink_(sink) {}

  void SetAttribute(uint8_t attribute) { attribute_ = attribute; }
  uint8_t Attribute() const { return attribute_; }

  void Glyph(uint8_t glyph);
  // The first glyphs of the run, as Glyph puts each: the one that wraps to
  // a new line alone, else those up to the row's end. How many were put
  // (one at least, for a run that is not empty).
  size_t GlyphsInRow(std::string_view run);
  void LineFeed();
  void CarriageReturn() { column_ = 1; }
  void Backspace();
  void Tab();
  // Clear screen, cursor to the top left.
  void Clear();
  // Erase in line: 0 from the cursor to the end, 1 from the start to the
  // cursor, 2 the whole row; in the current colours, cursor kept.
  void EraseInLine(int mode);
  // Erase in display: 0 from the cursor down, 1 from the top to the cursor;
  // 2 is a clear screen, as on an ANSI-BBS terminal.
  void EraseInDisplay(int mode);
  // Cursor to a row (1 to 24) and column (1 to 80), each kept on the screen.
  void MoveTo(int row, int column);
  void MoveBy(int rows, int columns);
  void SaveCursor();
  void RestoreCursor();
  // Blanks in the current colours up to the column, when the cursor stands
  // before it.
  void AdvanceTo(int column);

  int Row() const { return row_; }
  int Column() const { return column_; }  // 81 while a wrap is pending
  // Line feeds so far, the wraps included: each moved the text up a row on
  // a full screen.
  long long LineFeeds() const { return lineFeeds_; }
  long long Clears() const { return clears_; }
  const Cell& At(int row, int column) const { return Line(row)[column - 1]; }
  // False for a row nothing has reached yet: the terminal still shows what
  // it showed before.
  bool Touched(int row) const { return touched_[Index(row)]; }

  // Hands the rows still on the screen to the sink (the end of the display,
  // or a page that ends here).
  void Flush();
  // A page break after the rows that the cursor has left behind (and its
  // own row when something stands in it).
  void BreakPage();

 private:
  int Index(int row) const { return (top_ + row - 1) % kRows; }
  ScreenRow& Line(int row) { return rows_[Index(row)]; }
  const ScreenRow& Line(int row) const { return rows_[Index(row)]; }
  Cell Blank() const { return Cell{' ', sink_ ? uint8_t{7} : attribute_}; }
  void Fill(int row, int from, int to, Cell cell);
  // Every row blank.
  void BlankRows();
  void Reached(int row);
  void ScrollUp();
  // The number of screen rows that hold part of the display.
  int UsedRows() const;
  void Emit(int rows);

  RowSink* sink_;
  std::array<ScreenRow, kRows> rows_{};
  std::array<bool, kRows> touched_{};
  std::array<bool, kRows> written_{};  // something put or erased in the row
  int top_ = 0;
  int row_ = 1;
  int column_ = 1;
  int deepest_ = 1;  // the lowest row the cursor has stood on
  int savedRow_ = 1;
  int savedColumn_ = 1;
  uint8_t attribute_ = 7;
  long long lineFeeds_ = 0;
  long long clears_ = 0;
  // Page breaks wait for their rows: the screen row after which each falls.
  std::array<int, kRows + 1> breaks_{};
  int breakCount_ = 0;
};

}  // namespace yarchrn
