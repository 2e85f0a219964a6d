// The screen as plain text and as text with SGR colours.
#include "platform/screen_text.h"

#include "platform/attribute.h"
#include "platform/cp437.h"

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

std::string AttributeSgr(uint8_t attribute) {
  const Attribute colours(attribute);
  std::string sgr = "\x1B[0;";
  if (colours.Blinks()) sgr += "5;";
  sgr += std::to_string(colours.ForegroundSgr(true)) + ";" + std::to_string(colours.BackgroundSgr()) + "m";
  return sgr;
}

}  // namespace yarchrn
