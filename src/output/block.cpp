#include "output/block.h"

#include <algorithm>

namespace yarchrn {

namespace {

Text ShownTime(const Platform& platform, const RunState& run) {
  return TimeText(run.settings.TimeFormat, platform.clock.CurrentTime());
}

}  // namespace

NewsBlock RunBlock(const Platform& platform, const RunState& run, BlockLayout layout) {
  NewsBlock block;
  block.layout = layout;
  block.boardName = run.settings.BoardName;
  block.date = platform.clock.CurrentDate();
  block.time = ShownTime(platform, run);
  const int count = layout == BlockLayout::Editor ? kEditorLines : std::clamp(run.ImportCount, 0, kMaxNewsLines);
  if (layout == BlockLayout::Editor) block.title = run.NewsTitle;
  block.lines.assign(run.NewsLines.begin() + 1, run.NewsLines.begin() + 1 + count);
  return block;
}

void WriteGazetteHeader(Platform& platform, const RunState& run, long channel) {
  const Text date = platform.clock.CurrentDate();
  const Text time = ShownTime(platform, run);
  platform.files.WriteText(channel, GazetteHeaderBytes(run.settings.BoardName, date, time));
}

void WriteEditorBlock(Platform& platform, const RunState& run, long channel) {
  platform.files.WriteText(channel, BlockBytes(RunBlock(platform, run, BlockLayout::Editor)));
}

void WriteImportBlock(Platform& platform, const RunState& run, long channel) {
  platform.files.WriteText(channel, BlockBytes(RunBlock(platform, run, BlockLayout::TextFile)));
}

}  // namespace yarchrn
