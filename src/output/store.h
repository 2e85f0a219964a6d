#pragma once
#include "platform/platform.h"
#include "screen/run_state.h"

namespace yarchrn {

enum class BlockVariant { Editor, Import };

// The temporary files, in the current directory: the saved old news and the
// new block.
inline const Text kOldNewsCopy = "Nws.Tmp";
inline const Text kNewBlock = "Nws2.Tmp";

// Saves the old news to "Nws.Tmp", writes the block to "Nws2.Tmp", joins the
// two into the news file, deletes the temporary files and ends the run.
[[noreturn]] void StoreNewsBlock(Platform& platform, RunState& run, BlockVariant variant);

}  // namespace yarchrn
