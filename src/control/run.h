// The run sequence: start-up, the command line, the configuration, composing
// the news and storing it. It never returns: the run ends in the usage
// screen, the editor's abort, StoreNewsBlock or a fatal condition.
#pragma once
#include "platform/platform.h"
#include "screen/run_state.h"

namespace yarchrn {

[[noreturn]] void RunSequence(Platform& platform, RunState& run, const Text& commandTail);

}  // namespace yarchrn
