// The command line: splitting the tail into ArgWords and the option scans.
#pragma once
#include <array>
#include <optional>

#include "screen/run_state.h"

namespace yarchrn {

// Words separated by blanks and tabs; only the first five are kept.
void SplitCommandLine(const Text& commandTail, std::array<Text, 6>& argWords);

// The value of the first of the five words whose first two characters,
// upper-cased, are the option (e.g. "-C"); none when no word matches.
std::optional<Text> ScanOption(const std::array<Text, 6>& argWords, const Text& option);

// TimeFormat from a -T value: rounded half to even; 24 outside 16 bits.
int16_t TimeFormatOf(const Text& value);

}  // namespace yarchrn
