// The caller's screen: writing, scrolling, erasing, and the rows handed on
// as they leave it.
#include "view/caller_screen.h"

#include <algorithm>

#include "platform/codes/attribute.h"

namespace yarchrn {

namespace {
constexpr int kTabWidth = 8;
constexpr int kPendingColumn = CallerScreen::kColumns + 1;
}  // namespace

void CallerScreen::Reached(int row) {
  touched_[Index(row)] = true;
  deepest_ = std::max(deepest_, row);
}

void CallerScreen::Fill(int row, int from, int to, Cell cell) {
  ScreenRow& line = Line(row);
  std::fill(line.begin() + (from - 1), line.begin() + to, cell);
  touched_[Index(row)] = true;
  // Blanks on black add nothing to a page: an erase below the text makes no
  // rows of its own there.
  if (yarchrn::Attribute(cell.attr).Background() != 0) written_[Index(row)] = true;
}

void CallerScreen::Glyph(uint8_t glyph) {
  if (column_ == kPendingColumn) {
    LineFeed();
    column_ = 1;
  }
  Line(row_)[column_ - 1] = Cell{glyph, attribute_};
  touched_[Index(row_)] = true;
  written_[Index(row_)] = true;
  ++column_;
}

size_t CallerScreen::GlyphsInRow(std::string_view run) {
  if (run.empty()) return 0;
  if (column_ == kPendingColumn) {
    Glyph(static_cast<uint8_t>(run[0]));
    return 1;
  }
  const size_t count = std::min(run.size(), static_cast<size_t>(kPendingColumn - column_));
  ScreenRow& line = Line(row_);
  for (size_t at = 0; at < count; ++at) line[column_ - 1 + at] = Cell{static_cast<uint8_t>(run[at]), attribute_};
  touched_[Index(row_)] = true;
  written_[Index(row_)] = true;
  column_ += static_cast<int>(count);
  return count;
}

// A move ends a pending wrap: the cursor counts as standing in column 80.
void CallerScreen::Backspace() { column_ = std::max(1, std::min(column_, kColumns) - 1); }

void CallerScreen::Tab() {
  column_ = std::min(kColumns, (std::min(column_, kColumns) - 1) / kTabWidth * kTabWidth + kTabWidth + 1);
}

void CallerScreen::LineFeed() {
  ++lineFeeds_;
  column_ = std::min(column_, kColumns);
  if (row_ < kRows) {
    ++row_;
    Reached(row_);
    return;
  }
  ScrollUp();
}

void CallerScreen::ScrollUp() {
  if (sink_) {
    for (int at = 0; at < breakCount_; ++at) {
      if (breaks_[at] <= 0) sink_->PageBreak();
    }
    sink_->Row(Line(1));
    int kept = 0;
    for (int at = 0; at < breakCount_; ++at) {
      if (breaks_[at] == 1) sink_->PageBreak();
      if (breaks_[at] > 1) breaks_[kept++] = breaks_[at] - 1;
    }
    breakCount_ = kept;
  }
  top_ = (top_ + 1) % kRows;
  Line(kRows).fill(Blank());
  touched_.fill(true);
  written_[Index(kRows)] = !sink_;
}

int CallerScreen::UsedRows() const {
  int used = deepest_ - 1;
  for (int row = kRows; row > used; --row) {
    if (written_[Index(row)]) return row;
  }
  return used;
}

void CallerScreen::Emit(int rows) {
  int next = 0;
  std::sort(breaks_.begin(), breaks_.begin() + breakCount_);
  for (int row = 1; row <= rows; ++row) {
    while (next < breakCount_ && breaks_[next] < row) {
      sink_->PageBreak();
      ++next;
    }
    sink_->Row(Line(row));
  }
  for (; next < breakCount_; ++next) sink_->PageBreak();
  breakCount_ = 0;
}

void CallerScreen::Flush() {
  if (!sink_) return;
  Emit(UsedRows());
  BlankRows();
  written_.fill(false);
  deepest_ = row_;
}

void CallerScreen::BreakPage() {
  if (!sink_) return;
  const bool ownRow = column_ > 1 || written_[Index(row_)];
  const int after = ownRow ? row_ : row_ - 1;
  if (breakCount_ > 0 && breaks_[breakCount_ - 1] == after) return;
  if (breakCount_ == static_cast<int>(breaks_.size())) return;
  breaks_[breakCount_++] = after;
}

// One row blanked cell by cell, the others copied from it whole.
void CallerScreen::BlankRows() {
  rows_[0].fill(Blank());
  for (size_t row = 1; row < rows_.size(); ++row) rows_[row] = rows_[0];
}

void CallerScreen::Clear() {
  ++clears_;
  if (sink_) {
    Emit(UsedRows());
    sink_->PageBreak();
  }
  BlankRows();
  touched_.fill(true);
  written_.fill(false);
  row_ = 1;
  column_ = 1;
  deepest_ = 1;
}

void CallerScreen::EraseInLine(int mode) {
  const int column = std::min(column_, kColumns);
  const Cell blank{' ', attribute_};
  if (mode == 0) Fill(row_, column, kColumns, blank);
  if (mode == 1) Fill(row_, 1, column, blank);
  if (mode == 2) Fill(row_, 1, kColumns, blank);
}

void CallerScreen::EraseInDisplay(int mode) {
  const Cell blank{' ', attribute_};
  if (mode == 2) {
    Clear();
    return;
  }
  EraseInLine(mode);
  if (mode == 0) {
    for (int row = row_ + 1; row <= kRows; ++row) Fill(row, 1, kColumns, blank);
  } else if (mode == 1) {
    for (int row = 1; row < row_; ++row) Fill(row, 1, kColumns, blank);
  }
}

void CallerScreen::MoveTo(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  Reached(row_);
}

void CallerScreen::MoveBy(int rows, int columns) {
  MoveTo(row_ + rows, std::min(column_, kColumns) + columns);
}

void CallerScreen::SaveCursor() {
  savedRow_ = row_;
  savedColumn_ = std::min(column_, kColumns);
}

void CallerScreen::RestoreCursor() { MoveTo(savedRow_, savedColumn_); }

void CallerScreen::AdvanceTo(int column) {
  column = std::clamp(column, 1, kColumns);
  if (column_ >= column) return;
  Fill(row_, column_, column - 1, Cell{' ', attribute_});
  column_ = column;
}

}  // namespace yarchrn
