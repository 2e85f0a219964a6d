// The difference drawing: which cells a terminal must be sent to show the
// console's next picture, given the picture it shows now. It makes no system
// call; the terminal sends the runs through its ANSI writer.
#pragma once
#include <array>
#include <optional>
#include <vector>

#include "platform/codes/attribute.h"
#include "platform/terminal/console.h"

namespace yarchrn {

// Where the terminal's cursor stands and which colours are in force before
// anything is sent (0 and none: not known).
struct Pen {
  int row = 0;
  int column = 0;
  std::optional<Attribute> colours;
};

// Cells side by side on one row of the terminal, sent from `column` on.
struct CellRun {
  int row;
  int column;
  std::vector<Cell> cells;
  bool operator==(const CellRun&) const = default;
};

class ScreenDiff {
 public:
  // The model row on the terminal's first row when it shows `terminalRows`
  // model rows (25, or 24 in a window of 24): 1, or 2 once row 25 shows
  // something in a window of 24, as the screen itself scrolls, so that row 1
  // goes instead of the newest row.
  static int TopFor(const Console& next, int terminalRows);

  // The terminal has been cleared and shows model rows top to top +
  // terminalRows - 1 from now on: none of its cells is known.
  void Clear(int top, int terminalRows);
  int Top() const { return top_; }

  // The written cells of `next` that the terminal does not show yet, in
  // runs; from then on they count as shown. A short gap of unchanged plain
  // cells in the colours in force goes into the run rather than being
  // jumped over: three cells cost less than a cursor move.
  std::vector<CellRun> Next(const Console& next, Pen pen);

 private:
  int top_ = 1;
  int terminalRows_ = Console::kRows;
  std::array<std::array<Cell, Console::kColumns>, Console::kRows> shown_{};
  std::array<std::array<bool, Console::kColumns>, Console::kRows> known_{};  // shown_ holds
};

}  // namespace yarchrn
