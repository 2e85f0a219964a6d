// The configuration file: the board's name and the news file's.
#pragma once
#include "platform/platform.h"
#include "screen/run_state.h"

namespace yarchrn {

// Fields 1 to 5 from the start of ConfigFile (ReadBoardConfig): BoardName
// (blanks trimmed) and, when -N gave none, NewsFile exactly as read, with
// NewsChoosers.
void ReadConfigFile(Platform& platform, RunState& run);

}  // namespace yarchrn
