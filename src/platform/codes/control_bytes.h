// Text for callers' terminals. A text pasted from another program, or a
// program's output, may hold escape sequences and control bytes that a
// caller's terminal acts on (it writes the clipboard, answers into the
// board's input, switches its character set, stops its output) and that
// take no column where the frame counts one. Here they are made harmless,
// and the colours among them kept as the board's own codes.
#pragma once
#include <string_view>

#include "platform/codes/attribute.h"
#include "platform/codes/cp437.h"
#include "platform/codes/text.h"

namespace yarchrn {

// What a line lost on the way: control bytes that became "?", escape
// sequences other than colours, removed, and characters that code page 437
// lacks, which became "?".
struct ControlLoss {
  long controls = 0;
  long sequences = 0;
  long replaced = 0;
};

// One line as read in its encoding, in code page 437, in this order:
// - the escape sequences are read by the one reader of them
//   (platform/codes/control_sequences.h), the C1 controls U+0080 to U+009F among
//   them in UTF-8 (in the other encodings bytes 0x80 to 0x9F are letters);
// - a colour set by SGR (ESC [ ... m) becomes the "@X" code of the colour
//   it sets, read by the one reading of SGR (platform/codes/sgr.h) on top of the
//   line's colour, in which the line starts; an "@X" code of the text sets
//   the colours SGR goes on from. "@X00" and "@XFF", which boards read as
//   save and restore, are written as "@X08" (dark grey on black) and "@X7F"
//   (bright white on light grey, not blinking);
// - every other escape sequence (CSI, OSC, DCS and the other strings, and
//   the two- and three-byte escapes) is removed;
// - every byte IsActingCode names becomes "?", an ESC that starts no
//   sequence among them, except the tab, which is left for the tab stops;
// - the text's other characters in code page 437 (ToCp437).
Text WithoutControlBytes(std::string_view line, TextEncoding encoding, Attribute lineColour, ControlLoss& loss);

}  // namespace yarchrn
