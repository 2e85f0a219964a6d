// The note on standard error that tells the sysop what a text file lost on
// the way into the news: characters code page 437 cannot show, lines cut at
// the frame, lines beyond the last that fits. Silent when nothing was lost.
#pragma once
#include <string>

#include "screen/run_state.h"

namespace yarchrn {

// The note's lines, each ending in a newline; empty when nothing was lost.
std::string TextLossNote(const RunState& run);

// Writes the note to standard error; false when it could not be written.
bool WriteTextLossNote(const RunState& run);

}  // namespace yarchrn
