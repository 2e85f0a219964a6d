// Screen comparison with the model.
#include "screen_match.h"

#include "platform/codes/attribute.h"
#include "platform/codes/cp437.h"

namespace yarchrn::pty {
namespace {

std::string Describe(char32_t ch, int fg, int bg, bool bold, bool blink) {
  return "U+" + std::to_string(static_cast<unsigned>(ch)) + " fg " + std::to_string(fg) + " bg " +
         std::to_string(bg) + (bold ? " bold" : "") + (blink ? " blink" : "");
}

}  // namespace

std::string ScreenDifferences(const PtySession& session, const Console& model, DrawingRules rules) {
  std::string report;
  int count = 0;
  for (int r = 1; r <= Console::kRows; ++r) {
    const int shownRow = r + rules.firstRow - 1;
    if (shownRow < 1 || shownRow > session.Rows()) continue;
    for (int c = 1; c <= Console::kColumns; ++c) {
      // A cell the program never wrote shows what was there before it ran.
      if (!model.Written(r, c)) continue;
      const Cell& want = model.At(r, c);
      char32_t ch = rules.utf8 ? Cp437ToUnicode(want.ch) : static_cast<char32_t>(Cp437ToAscii(want.ch));
      // libvterm reports the palette index: ANSI order, 8-15 bright.
      const Attribute colours(want.attr);
      int wantFg = rules.sixteenColours ? colours.AnsiForeground() : colours.AnsiForeground() & 7;
      bool wantBold = !rules.sixteenColours && colours.Bright();
      int wantBg = colours.AnsiBackground();
      bool wantBlink = colours.Blinks();
      ScreenCell have = session.At(shownRow, c);
      if (have.ch == ch && have.fg == wantFg && have.bg == wantBg && have.bold == wantBold &&
          have.blink == wantBlink)
        continue;
      if (++count <= 5) {
        report += "row " + std::to_string(r) + " column " + std::to_string(c) + ": want " +
                  Describe(ch, wantFg, wantBg, wantBold, wantBlink) + ", have " +
                  Describe(have.ch, have.fg, have.bg, have.bold, have.blink) + "\n";
      }
    }
  }
  if (count > 5) report += std::to_string(count - 5) + " more\n";
  return report;
}

}  // namespace yarchrn::pty
