// The cells to send, from the picture the terminal shows and the next one.
#include "platform/terminal/screen_diff.h"

namespace yarchrn {
namespace {

// The longest gap of unchanged cells that is sent again rather than jumped.
constexpr int kLongestGap = 3;

// A row of the model that shows something on the terminal: a written cell
// with a glyph or a coloured background, or the visible cursor.
bool RowSeen(const Console& console, int row) {
  if (console.CursorVisible() && console.Row() == row) return true;
  for (int c = 1; c <= Console::kColumns; ++c) {
    if (!console.Written(row, c)) continue;
    const Cell& cell = console.At(row, c);
    if ((cell.ch != ' ' && cell.ch != 0 && cell.ch != 255) || Attribute(cell.attr).Background() != 0) return true;
  }
  return false;
}

// A cell that looks the same sent again as it does now: a printable ASCII
// character, which takes one byte whatever the glyphs.
bool PlainIn(const Cell& cell, const std::optional<Attribute>& colours) {
  return cell.ch >= 32 && cell.ch < 127 && colours == Attribute(cell.attr);
}

}  // namespace

int ScreenDiff::TopFor(const Console& next, int terminalRows) {
  return terminalRows == Console::kRows || !RowSeen(next, Console::kRows) ? 1 : 2;
}

void ScreenDiff::Clear(int top, int terminalRows) {
  top_ = top;
  terminalRows_ = terminalRows;
  for (auto& knownRow : known_) knownRow.fill(false);
}

std::vector<CellRun> ScreenDiff::Next(const Console& next, Pen pen) {
  std::vector<CellRun> runs;
  // The pen's column after one more cell: after column 80 the terminal's
  // width decides where it stands.
  auto put = [&pen](const Cell& cell) {
    if (pen.column > 0) pen.column = pen.column < Console::kColumns ? pen.column + 1 : 0;
    pen.colours = Attribute(cell.attr);
  };
  auto runAtPen = [&runs, &pen]() -> CellRun& {
    if (runs.empty() || runs.back().row != pen.row ||
        runs.back().column + static_cast<int>(runs.back().cells.size()) != pen.column) {
      runs.push_back({.row = pen.row, .column = pen.column, .cells = {}});
    }
    return runs.back();
  };
  for (int r = top_; r < top_ + terminalRows_; ++r) {
    const int at = r - top_ + 1;  // the terminal's row
    const auto& shownRow = shown_[r - 1];
    const auto& knownRow = known_[r - 1];
    for (int c = 1; c <= Console::kColumns; ++c) {
      if (!next.Written(r, c)) continue;
      const Cell& want = next.At(r, c);
      if (knownRow[c - 1] && shownRow[c - 1] == want) continue;
      if (at == pen.row && pen.column > 0 && c > pen.column && c - pen.column <= kLongestGap) {
        bool same = true;
        for (int k = pen.column; k < c && same; ++k) same = knownRow[k - 1] && PlainIn(shownRow[k - 1], pen.colours);
        if (same) {
          for (int k = pen.column; k < c; ++k) {
            runAtPen().cells.push_back(shownRow[k - 1]);
            put(shownRow[k - 1]);
          }
        }
      }
      if (at != pen.row || c != pen.column) pen = {.row = at, .column = c, .colours = pen.colours};
      runAtPen().cells.push_back(want);
      put(want);
      shown_[r - 1][c - 1] = want;
      known_[r - 1][c - 1] = true;
    }
  }
  return runs;
}

}  // namespace yarchrn
