#include "output/block.h"

#include <algorithm>

#include "platform/codes/cp437.h"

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

void WriteBlockFor(Platform& platform, const RunState& run, long channel, BlockLayout layout, const TextGuess& news) {
  const std::string bytes = BlockBytes(RunBlock(platform, run, layout));
  if (!news.utf8) return platform.files.WriteText(channel, bytes);
  platform.files.WriteText(channel, (news.mark ? std::string(kByteOrderMark) : std::string()) + HighGlyphsToUtf8(bytes));
}

void WriteEditorBlock(Platform& platform, const RunState& run, long channel) {
  WriteBlockFor(platform, run, channel, BlockLayout::Editor, {});
}

void WriteImportBlock(Platform& platform, const RunState& run, long channel) {
  WriteBlockFor(platform, run, channel, BlockLayout::TextFile, {});
}

}  // namespace yarchrn
