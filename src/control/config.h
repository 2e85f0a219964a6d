// The configuration file (the board's name, the news file's name), and -D,
// whose removal of the old news the install carries out.
#pragma once
#include "platform/platform.h"
#include "screen/run_state.h"

namespace yarchrn {

// Fields 1 to 5 from the start of ConfigFile: BoardName (blanks trimmed) and,
// when -N gave none, NewsFile exactly as read.
void ReadConfigFile(Platform& platform, RunState& run);

// With -D among the five words: the old news goes when the new news is
// installed (StoreNewsBlock replaces the news file by the block alone), so a
// run that ends before that leaves it as it was.
void DeleteOldNews(Platform& platform, RunState& run);

}  // namespace yarchrn
