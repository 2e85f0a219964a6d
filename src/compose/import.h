// The import: the text of the news block from the text file named with -F.
#pragma once
#include "platform/codes/display_codes.h"
#include "platform/platform.h"
#include "screen/run_state.h"

namespace yarchrn {

// Where a text read from a file stands in the block: the colour its row
// writes it in and the column where it starts.
struct TextPlace {
  Attribute colour;
  StartColumn start;
};

// A line read from a text file as the news holds it: in code page 437, the
// bytes callers' terminals act on made harmless, tabs set out. What it lost
// is counted for its line in `loss`.
Text NewsTextOf(const Text& read, TextEncoding encoding, const TextPlace& place, long lineNumber, TextLoss& loss);

// With -F: the "Creating File" screen, then up to 500 lines of AsciiFile,
// each cut to 70 characters, into NewsLines 1 to ImportCount.
void ImportAsciiFile(Platform& platform, RunState& run);

}  // namespace yarchrn
