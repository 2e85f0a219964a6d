// Every line stands alone: it sets its colours in full where they change and
// resets them at its end, so a pager can start anywhere and the output ends
// with the attributes reset.
#include "view/text_surface.h"

#include <array>
#include <string>

#include "platform/codes/attribute.h"
#include "platform/codes/cp437.h"
#include "platform/codes/sgr.h"

namespace yarchrn {

namespace {

// A blank on black shows nothing, whatever its foreground or blink: the end
// of a row made of such cells is left off.
bool Shows(const Cell& cell) { return cell.ch != ' ' || Attribute(cell.attr).Background() != 0; }

struct Tables {
  std::array<std::string, 256> glyphs;
  std::array<std::string, 256> colours;
  Tables() {
    for (int code = 0; code < 256; ++code) {
      glyphs[code] = Cp437ToUtf8(static_cast<uint8_t>(code));
      colours[code] = AttributeSgr(Attribute(static_cast<uint8_t>(code)), SgrTarget::ColouredText);
    }
  }
};

const Tables& Table() {
  static const Tables tables;
  return tables;
}

}  // namespace

void TextSurface::Row(const ScreenRow& row) {
  size_t end = row.size();
  while (end > 0 && !Shows(row[end - 1])) --end;
  const Tables& table = Table();
  line_.clear();
  std::string& line = line_;
  for (size_t at = 0; at < end; ++at) {
    if (at == 0 || row[at].attr != row[at - 1].attr) line += table.colours[row[at].attr];
    line += table.glyphs[row[at].ch];
  }
  if (end > 0) line += kResetSgr;
  line += '\n';
  out_ << line;
}

}  // namespace yarchrn
