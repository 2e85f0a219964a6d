// The console model. Rows 1 to 24 are the scrolling area; row 25 only ever
// changes when a character is written into it. The column may stand at 81:
// the wrap is deferred to the next glyph so that filling column 80 neither
// moves nor scrolls.
#include "platform/terminal/console.h"

#include <algorithm>

#include "platform/codes/attribute.h"
#include "platform/run/fatal.h"

namespace yarchrn {

namespace {
constexpr int kLastScrollRow = 24;
constexpr int kPendingColumn = Console::kColumns + 1;
}  // namespace

uint8_t Console::CurrentAttribute() const {
  // Foregrounds 16-31 blink; backgrounds 8-15 show as 0-7.
  return Attribute(foreground_ % 16, background_ % 8, foreground_ >= 16).Byte();
}

void Console::ClearScreen() {
  const Cell blank{' ', CurrentAttribute()};
  for (int row = 0; row < kLastScrollRow; ++row) {
    cells_[row].fill(blank);
    written_[row].fill(true);
  }
  row_ = 1;
  column_ = 1;
}

void Console::SetColours(long foreground, long background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    Fatal("Illegal function call", "SetColours");
  }
  foreground_ = static_cast<int>(foreground);
  background_ = static_cast<int>(background);
}

void Console::MoveCursor(std::optional<long> row, long column, std::optional<Cursor> visibility) {
  const bool rowBad = row && (*row < 1 || *row > kRows);
  if (rowBad || column < 1 || column > kColumns) Fatal("Illegal function call", "MoveCursor");
  if (row) row_ = static_cast<int>(*row);
  column_ = static_cast<int>(column);
  if (visibility) visible_ = *visibility == Cursor::Shown;
}

void Console::PrintText(const Text& text) {
  for (char c : text) PutChar(static_cast<uint8_t>(c));
}

void Console::PrintLine(const Text& text) {
  PrintText(text);
  NewLine();
}

void Console::NewLine() {
  column_ = 1;
  if (row_ >= kLastScrollRow) {
    ScrollUp();
    row_ = kLastScrollRow;
  } else {
    ++row_;
  }
}

void Console::AfterCommand() {
  if (row_ == kRows) NewLine();
}

void Console::ScrollUp() {
  for (int row = 0; row + 1 < kLastScrollRow; ++row) cells_[row] = cells_[row + 1];
  cells_[kLastScrollRow - 1].fill(Cell{' ', CurrentAttribute()});
  for (int row = 0; row < kLastScrollRow; ++row) written_[row].fill(true);
}

void Console::PutChar(uint8_t ch) {
  switch (ch) {
    case 7:
      ++beeps_;
      return;
    case 9:
      do {
        PutChar(' ');
      } while ((column_ - 1) % 8 != 0);
      return;
    case 10:
    case 13:
      NewLine();
      return;
    case 11:
      row_ = 1;
      column_ = 1;
      return;
    case 12:
      ClearScreen();
      return;
    // The cursor moves keep to the scrolling area: up from row 25 lands on
    // row 24 and down never leaves the row it would step out of. A move
    // sideways from a pending wrap counts from column 80, where the cursor
    // is shown.
    case 28:
      if (column_ < kColumns) ++column_;
      return;
    case 29:
      column_ = std::max(1, std::min(column_, kColumns) - 1);
      return;
    case 30:
      row_ = std::max(1, std::min(row_, kLastScrollRow + 1) - 1);
      return;
    case 31:
      if (row_ < kLastScrollRow) ++row_;
      return;
    default:
      break;
  }
  if (column_ == kPendingColumn) NewLine();
  cells_[row_ - 1][column_ - 1] = Cell{ch, CurrentAttribute()};
  written_[row_ - 1][column_ - 1] = true;
  ++column_;
}

Text Console::RowText(int row) const {
  Text text;
  text.reserve(kColumns);
  for (const Cell& cell : cells_[row - 1]) text += static_cast<char>(cell.ch);
  return text;
}

std::string Console::Snapshot() const {
  std::string snapshot;
  snapshot.reserve(kRows * (kColumns + 1));
  for (int row = 1; row <= kRows; ++row) {
    snapshot += RowText(row);
    snapshot += '\n';
  }
  return snapshot;
}

}  // namespace yarchrn
