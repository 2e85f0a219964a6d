// Every line stands alone: it sets its colours in full where they change and
// resets them at its end, so a pager can start anywhere and the output ends
// with the attributes reset.
#include "view/text_surface.h"

#include "platform/cp437.h"
#include "platform/terminal.h"

namespace yarchrn {

namespace {

// A blank on black shows nothing, whatever its foreground or blink: the end
// of a row made of such cells is left off.
bool Shows(const Cell& cell) { return cell.ch != ' ' || (cell.attr & 0x70) != 0; }

}  // namespace

void TextSurface::Put(int column, uint8_t glyph) {
  row_[column - 1] = Cell{glyph, attribute_};
  written_ = true;
}

void TextSurface::LineFeed() { WriteRow(); }

void TextSurface::Clear() {
  if (written_) WriteRow();
}

void TextSurface::Finish() {
  if (written_) WriteRow();
}

void TextSurface::WriteRow() {
  size_t end = row_.size();
  while (end > 0 && !Shows(row_[end - 1])) --end;
  std::string line;
  for (size_t at = 0; at < end; ++at) {
    if (at == 0 || row_[at].attr != row_[at - 1].attr) line += AttributeSgr(row_[at].attr);
    line += Cp437ToUtf8(row_[at].ch);
  }
  if (end > 0) line += kResetSgr;
  line += '\n';
  out_ << line;
  row_.fill(Cell{});
  written_ = false;
}

}  // namespace yarchrn
