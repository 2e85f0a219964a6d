// The reader of each format's display files. Each knows its board's codes
// (view/board_codes.h) and nothing else: the bytes between them go to the
// caller's terminal as they stand, ANSI sequences included.
#pragma once
#include <memory>

#include "view/display_format.h"
#include "view/display_reader.h"
#include "view/sample_caller.h"

namespace yarchrn {

// The display scanner with the caller (none for "--raw"), by the format's
// codes; UTF-8 through its own reader, whose escape sequences the terminal
// reads. `utf8`: the file, in a format of code page 437, was written in
// UTF-8 (its glyphs go back to code page 437 before its codes are read).
std::unique_ptr<DisplayReader> MakeDisplayReader(DisplayFormat format, const SampleCaller* caller,
                                                 bool keepMacros = false, bool utf8 = false);

}  // namespace yarchrn
