// Keys from standard input, a terminal or not, through the key decoder.
#pragma once
#include <memory>

#include "platform/terminal/keyboard.h"
#include "platform/terminal/terminal.h"

namespace yarchrn {

// WaitKey draws the terminal first and blocks in poll(); end of input while
// a key is awaited is fatal; a noted signal throws SignalEnd.
std::unique_ptr<Keyboard> MakeInputKeyboard(Terminal& terminal, int inputFd = 0);

}  // namespace yarchrn
