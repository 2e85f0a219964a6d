// The news block of the run written to an open channel: the block's value
// taken from the run's state and the clock, its bytes from the block's own
// writer (block/news_block.h). The writers only append to the channel.
#pragma once
#include "block/geometry.h"
#include "block/news_block.h"
#include "platform/files/text_guess.h"
#include "platform/platform.h"
#include "screen/run_state.h"

namespace yarchrn {

// The run's block, dated now: the editor's title and ten lines, or the
// import's lines.
NewsBlock RunBlock(const Platform& platform, const RunState& run, BlockLayout layout);

// The run's block for a news file whose text is as `news` says: code page
// 437, or UTF-8, where the block's bytes beyond ASCII become their glyphs
// (its codes and line ends are ASCII) behind the news file's byte-order
// mark when it has one, so that the file stays in one encoding.
void WriteBlockFor(Platform& platform, const RunState& run, long channel, BlockLayout layout, const TextGuess& news);

void WriteGazetteHeader(Platform& platform, const RunState& run, long channel);
void WriteEditorBlock(Platform& platform, const RunState& run, long channel);
void WriteImportBlock(Platform& platform, const RunState& run, long channel);

}  // namespace yarchrn
