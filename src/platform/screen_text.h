// The console model as text for places that are not the live terminal: plain
// UTF-8 for standard error, and SGR colours for text written to a pipe or a
// file.
#pragma once
#include <cstdint>
#include <string>

#include "platform/console.h"

namespace yarchrn {

// The screen's text as UTF-8, trailing blanks and empty rows dropped: what a
// run without a terminal writes to standard error at the usage screen or a
// fatal report.
std::string ScreenText(const Console& console);

// The SGR sequence that sets a PC attribute byte in full (reset, blink,
// foreground, background), for text written with colours to a pipe or file.
std::string AttributeSgr(uint8_t attribute);
inline constexpr char kResetSgr[] = "\x1B[0m";

}  // namespace yarchrn
