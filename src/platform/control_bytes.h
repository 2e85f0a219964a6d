// Text for callers' terminals. A text pasted from another program, or a
// program's output, may hold escape sequences and control bytes that a
// caller's terminal acts on (it writes the clipboard, answers into the
// board's input, switches its character set, stops its output) and that
// take no column where the frame counts one. Here they are made harmless,
// and the colours among them kept as the board's own codes.
#pragma once
#include <string_view>

#include "platform/attribute.h"
#include "platform/text.h"

namespace yarchrn {

// What a line lost on the way: control bytes that became "?", and escape
// sequences other than colours, removed.
struct ControlLoss {
  long controls = 0;
  long sequences = 0;
};

// One line, in this order:
// - a colour set by SGR (ESC [ ... m) becomes the "@X" code of the colour it
//   sets on top of the line's colour, in which the line starts; SGR 0 and
//   the default colours (39, 49) return to it. Bold (1) brightens the
//   foreground, blink (5, 6) blinks, reverse (7) swaps the colours (a bright
//   foreground loses its brightness as a background); 256 colours and
//   direct colours (38 and 48) take the nearest PC colour; a bright
//   background (100 to 107) takes the normal one; underline, italic, faint,
//   strike-out, conceal and the rest have no PC colour and are left out.
//   "@X00" and "@XFF", which boards read as save and restore, are written
//   as "@X08" (dark grey on black) and "@X7F" (bright white on light grey,
//   not blinking);
// - every other escape sequence (CSI, OSC, DCS and the other strings, and
//   the two- and three-byte escapes) is removed;
// - every byte IsActingCode names becomes "?", except the tab, which is
//   left for the tab stops.
Text WithoutControlBytes(std::string_view line, Attribute lineColour, ControlLoss& loss);

// The "@X" code of a colour, in upper-case digits.
Text ColourCode(Attribute colour);

}  // namespace yarchrn
