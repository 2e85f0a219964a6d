#pragma once
#include "platform/platform.h"
#include "screen/run_state.h"

namespace yarchrn {

enum class BlockVariant { Editor, Import };

// Saves the old news to "Nws.Tmp", writes the block to "Nws2.Tmp", joins the
// two into the news file, deletes the temporary files and ends the run.
[[noreturn]] void StoreNewsBlock(Platform& platform, RunState& run, BlockVariant variant);

}  // namespace yarchrn
