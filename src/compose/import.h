// The import: the text of the news block from the text file named with -F.
#pragma once
#include "platform/platform.h"
#include "screen/run_state.h"

namespace yarchrn {

// With -F: the "Creating File" screen, then up to 500 lines of AsciiFile,
// each cut to 70 characters, into NewsLines 1 to ImportCount.
void ImportAsciiFile(Platform& platform, RunState& run);

}  // namespace yarchrn
