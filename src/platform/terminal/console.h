// The 80 x 25 text screen as a pure model: cells, colours, cursor, deferred
// wrap, scrolling area rows 1 to 24. It knows nothing about terminals.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/codes/text.h"

namespace yarchrn {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;  // the PC attribute byte (platform/codes/attribute.h)
  bool operator==(const Cell&) const = default;
};

// What MoveCursor does with the cursor's visibility; without a value it
// stays as it was.
enum class Cursor { Hidden, Shown };

class Console {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  void ClearScreen();
  void SetColours(long foreground, long background);
  void MoveCursor(std::optional<long> row, long column, std::optional<Cursor> visibility = std::nullopt);
  void PrintText(const Text& text);
  void PrintLine(const Text& text);
  void NewLine();  // the new line of the write rules (column 1, scroll on rows 24 and 25)
  // As the command interpreter leaves the screen after a command: a cursor
  // left on row 25 starts a new line.
  void AfterCommand();

  const Cell& At(int row, int column) const { return cells_[row - 1][column - 1]; }
  // False until the cell is first written, cleared or scrolled: until then
  // the screen shows whatever it showed before the program started (row 25
  // above all, which ClearScreen never touches).
  bool Written(int row, int column) const { return written_[row - 1][column - 1]; }
  int Row() const { return row_; }
  int Column() const { return column_; }  // 81 while a wrap is pending
  bool CursorVisible() const { return visible_; }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  int BeepCount() const { return beeps_; }
  // Asks whoever shows the model to send all of it again (Ctrl+L), as the
  // beep is asked for: the model only counts the requests.
  void RequestRedraw() { ++redraws_; }
  int RedrawCount() const { return redraws_; }
  // Asks whoever shows the model to have pastes told from typing (bracketed
  // paste), while a screen takes text: pasted keys then arrive marked.
  void MarkPastes(bool on) { markPastes_ = on; }
  bool PastesMarked() const { return markPastes_; }
  uint8_t CurrentAttribute() const;

  // The characters of one row, 80 bytes, code page 437.
  Text RowText(int row) const;
  // Every row's characters followed by a newline: what tests compare.
  std::string Snapshot() const;

 private:
  void PutChar(uint8_t ch);
  void ScrollUp();

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  std::array<std::array<bool, kColumns>, kRows> written_{};
  int row_ = 1;
  int column_ = 1;
  bool visible_ = false;
  int foreground_ = 7;
  int background_ = 0;
  int beeps_ = 0;
  int redraws_ = 0;
  bool markPastes_ = false;
};

}  // namespace yarchrn
