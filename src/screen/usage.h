// The usage screen: the program's single way of giving up.
#pragma once
#include "platform/console.h"

namespace yarchrn {

// Draws the usage screen and ends the run (exit status 1: a failure).
[[noreturn]] void ShowUsage(Console& console);

}  // namespace yarchrn
