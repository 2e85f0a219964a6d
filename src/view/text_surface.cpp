// Every line stands alone: it sets its colours in full where they change and
// resets them at its end, so a pager can start anywhere and the output ends
// with the attributes reset.
#include "view/text_surface.h"

#include "platform/cp437.h"

namespace yarchrn {

namespace {

// PC colour order is blue, green, red from bit 0; ANSI's is red, green, blue.
int AnsiColour(int pc) { return (pc & 2) | ((pc & 1) << 2) | ((pc >> 2) & 1); }

// A blank on black shows nothing, whatever its foreground or blink: the end
// of a row made of such cells is left off.
bool Shows(const Cell& cell) { return cell.ch != ' ' || (cell.attr & 0x70) != 0; }

}  // namespace

std::string AttributeSgr(uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  std::string sgr = "\x1B[0;";
  if (attribute & 0x80) sgr += "5;";
  sgr += std::to_string(foreground < 8 ? 30 + AnsiColour(foreground) : 90 + AnsiColour(foreground - 8));
  sgr += ";" + std::to_string(40 + AnsiColour(background)) + "m";
  return sgr;
}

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
  if (end > 0) line += "\x1B[0m";
  line += '\n';
  out_ << line;
  row_.fill(Cell{});
  written_ = false;
}

}  // namespace yarchrn
