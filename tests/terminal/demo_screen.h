// The test-only demo program's screen, drawn the same way by the program in
// the pseudo-terminal and by the test into its own console model.
#pragma once
#include "platform/terminal/console.h"
#include "platform/terminal/key.h"

namespace yarchrn::demo {

// Every colour pair with and without blink, line drawing, glyphs of control
// codes, row 25 filled to column 80, a beep, the cursor shown on row 21.
void DrawDemo(Console& console);

// What the demo does with the n-th key: shows its bytes in hexadecimal on
// row 22 ("Key 3: 00 48"); "x" also scrolls the rows 1 to 24 by one.
void EchoKey(Console& console, int n, Key key);

// The line EchoKey shows for the n-th key.
std::string EchoText(int n, Key key);

}  // namespace yarchrn::demo
