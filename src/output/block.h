// The news block, byte for byte: the gazette header and the two layouts.
// The writers only append to an open channel.
#pragma once
#include "platform/platform.h"
#include "screen/run_state.h"

namespace yarchrn {

// The columns the header has for the board's name and the title row for
// the title; a longer one is cut.
constexpr long kBoardNameWidth = 39, kTitleWidth = 67;

// Five characters: hh:mm, or with TimeFormat 12 the twelve-hour hour.
Text TimeText(int16_t timeFormat, const Text& currentTime);

void WriteGazetteHeader(Platform& platform, const RunState& run, long channel);
void WriteEditorBlock(Platform& platform, const RunState& run, long channel);
void WriteImportBlock(Platform& platform, const RunState& run, long channel);

}  // namespace yarchrn
