// CR and LF act separately, as on any terminal a caller dials in with: CR
// returns to column 1, LF moves down and keeps the column, so a file written
// with bare LF line ends shows as the staircase the caller would see.
#include "view/caller_terminal.h"

#include <algorithm>

namespace yarchrn {

namespace {
constexpr int kColumns = 80;
constexpr int kTabWidth = 8;
}  // namespace

void CallerTerminal::Byte(uint8_t byte) {
  switch (byte) {
    // NUL and the cursor keys' codes 28 to 31 do nothing on a terminal.
    case 0:
    case 28:
    case 29:
    case 30:
    case 31:
      return;
    case 7:
      surface_.Beep();
      return;
    // A cursor move ends a pending wrap: the cursor counts as in column 80.
    case 8:
      column_ = std::max(1, std::min(column_, kColumns) - 1);
      return;
    case 9:
      column_ = std::min(kColumns, (std::min(column_, kColumns) - 1) / kTabWidth * kTabWidth + kTabWidth + 1);
      return;
    case 10:
    case 11:
      surface_.LineFeed();
      column_ = std::min(column_, kColumns);
      return;
    case 12:
      Clear();
      return;
    case 13:
      column_ = 1;
      return;
    default:
      Glyph(byte);
  }
}

void CallerTerminal::Clear() {
  surface_.Clear();
  column_ = 1;
}

void CallerTerminal::Glyph(uint8_t glyph) {
  if (column_ > kColumns) {
    surface_.LineFeed();
    column_ = 1;
  }
  surface_.Put(column_, glyph);
  ++column_;
}

}  // namespace yarchrn
