// Compares the emulated terminal screen with a console model cell by cell:
// glyph, colour and blink, as the terminal layer is meant to draw them.
#pragma once
#include <string>

#include "platform/terminal/console.h"
#include "pty_session.h"

namespace yarchrn::pty {

struct DrawingRules {
  bool sixteenColours = true;  // false: bright foregrounds drawn as bold
  bool utf8 = true;            // false: the ASCII fallback glyphs
  // The terminal row that shows model row 1; 0 when the screen has moved up
  // one row (model rows off the terminal are not compared).
  int firstRow = 1;
};

// Empty when every cell of the 25 x 80 model matches; otherwise the first
// few differences, one per line, for a test's failure message.
std::string ScreenDifferences(const PtySession& session, const Console& model, DrawingRules rules = {});

}  // namespace yarchrn::pty
