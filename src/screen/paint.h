// Screen painting: ClearToColour, PrintAt and Frame. Each leaves the console
// in the state its callers rely on (colours, cursor, visibility).
#pragma once
#include "platform/console.h"

namespace yarchrn {

void ClearToColour(Console& console, int background);
void PrintAt(Console& console, const Text& text, int row, int column, int centre, int foreground,
             int background, int blink);
void Frame(Console& console, int left, int right, int top, int bottom, int foreground, int background,
           int fType, int shade);

}  // namespace yarchrn
