// The interactive editor: the news form in the terminal, a title and ten
// lines of text, saved, aborted or continued from the Esc menu.
#pragma once
#include "platform/platform.h"
#include "screen/run_state.h"

namespace yarchrn {

// The news form: a title and ten lines; returns on save with NewsTitle and
// NewsLines 1 to 10 set, ends the run on abort.
void EditNews(Platform& platform, RunState& run);

}  // namespace yarchrn
