// Readers of the display files of boards other than PCBoard. Each knows
// its board's codes and nothing else: the bytes between them go to the
// caller's terminal as they stand, ANSI sequences included.
#pragma once
#include <memory>

#include "view/display_format.h"
#include "view/display_reader.h"
#include "view/sample_caller.h"

namespace yarchrn {

// PCBoard's files go through the display scanner with the caller (none for
// "--raw"); every other format through its own reader.
std::unique_ptr<DisplayReader> MakeDisplayReader(DisplayFormat format, const SampleCaller* caller,
                                                 bool keepMacros = false);

}  // namespace yarchrn
