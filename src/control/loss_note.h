// The note on standard error that tells the sysop what a text file lost on
// the way into the news: characters code page 437 cannot show, lines cut at
// the frame, lines beyond the last that fits; and "@DELAY:nn@" codes that
// keep a caller waiting more than a minute in all at log-on. Silent when
// there is nothing to tell.
#pragma once
#include <string>

#include "screen/run_state.h"

namespace yarchrn {

// The note's lines, each ending in a newline; empty when there is nothing.
std::string TextLossNote(const RunState& run);

// Writes the note to standard error; false when it could not be written.
bool WriteTextLossNote(const RunState& run);

}  // namespace yarchrn
