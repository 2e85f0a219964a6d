// The news block of the run written to an open channel: the block's value
// taken from the run's state and the clock, its bytes from the block's own
// writer (block/news_block.h). The writers only append to the channel.
#pragma once
#include "block/geometry.h"
#include "block/news_block.h"
#include "platform/platform.h"
#include "screen/run_state.h"

namespace yarchrn {

// The run's block, dated now: the editor's title and ten lines, or the
// import's lines.
NewsBlock RunBlock(const Platform& platform, const RunState& run, BlockLayout layout);

void WriteGazetteHeader(Platform& platform, const RunState& run, long channel);
void WriteEditorBlock(Platform& platform, const RunState& run, long channel);
void WriteImportBlock(Platform& platform, const RunState& run, long channel);

}  // namespace yarchrn
