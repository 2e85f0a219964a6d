// Installing the new block in front of the old news: the temporary files'
// names, the checks before anything is composed, and StoreNewsBlock.
#pragma once
#include "platform/platform.h"
#include "screen/run_state.h"

namespace yarchrn {

enum class BlockVariant { Editor, Import };

// The temporary files, in the current directory: the saved old news and the
// new block.
inline const Text kOldNewsCopy = "Nws.Tmp";
inline const Text kNewBlock = "Nws2.Tmp";

// Fatal when the news could not be installed: the current directory must
// take new files ("Nws.Tmp", "Nws2.Tmp"), the news file must be named, be
// none of them, be reached through no link another user may change, and be
// replaceable (see ReplaceProblem), be one that whoever chose its name may
// use so (ChoiceProblem), and the lock files must be usable. Run before
// anything is typed or read; says at once when another run holds the lock.
void CheckStorePlaces(Platform& platform, const Settings& settings);

// Under the lock of the current directory and the news file's (lock.h),
// saves the old news to "Nws.Tmp", writes the block to "Nws2.Tmp", joins the
// two into the news file, deletes the temporary files and ends the run. A
// lock not had in time is fatal; typed news is then kept in a text file.
// With -D (ReplaceOldNews) nothing is saved and the block alone replaces the
// news file.
[[noreturn]] void StoreNewsBlock(Platform& platform, RunState& run, BlockVariant variant);

}  // namespace yarchrn
