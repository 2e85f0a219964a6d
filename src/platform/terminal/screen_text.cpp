// The screen as plain text.
#include "platform/terminal/screen_text.h"

#include "platform/codes/cp437.h"

namespace yarchrn {

std::string ScreenText(const Console& console) {
  std::string text;
  std::string blankRows;
  bool started = false;
  for (int r = 1; r <= Console::kRows; ++r) {
    Text row = console.RowText(r);
    size_t end = row.find_last_not_of(std::string(" \0", 2));
    if (end == Text::npos) {
      if (started) blankRows += '\n';
      continue;
    }
    text += blankRows + TextToUtf8(row.substr(0, end + 1)) + '\n';
    blankRows.clear();
    started = true;
  }
  return text;
}

}  // namespace yarchrn
