// The console model as text for places that are not the live terminal:
// plain UTF-8 for standard error.
#pragma once
#include <string>

#include "platform/terminal/console.h"

namespace yarchrn {

// The screen's text as UTF-8, trailing blanks and empty rows dropped: what a
// run without a terminal writes to standard error at the usage screen or a
// fatal report.
std::string ScreenText(const Console& console);

}  // namespace yarchrn
