// The news block. Every row is assembled in full and then written either
// with CR LF or with no line end: the caller's 80-column terminal wraps the
// rows that carry none.
#include "output/block.h"

#include <algorithm>

#include "output/block_rows.h"
#include "platform/display_codes.h"

namespace yarchrn {

namespace {

// The widest name that leaves the header row its 80 columns.
constexpr long kBoardNameWidth = 39;

// Fills count visible columns, so a row with display codes of its own is as
// wide on a caller's screen as one without. An over-long title would need a
// negative fill; the row is then written without one rather than stopping
// the run.
Text Fill(long count) { return Blanks(std::max(count, 0L)); }

bool IsBlankLine(const Text& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

Text EditorTextRow(const Text& line) { return kEditorRowLead + line + Fill(kEditorRowWidth - VisibleWidth(line)) + kRowEnd; }

Text ImportTextRow(const Text& line) { return kImportRowLead + line + Fill(kImportRowWidth - VisibleWidth(line)) + kRowEnd; }

}  // namespace

Text TimeText(int16_t timeFormat, const Text& currentTime) {
  if (timeFormat != 12) return LeftPart(currentTime, 5);
  long hour = RoundHalfEven(NumberOf(LeftPart(currentTime, 2)));
  if (hour == 0) hour = 12;
  if (hour > 12) hour -= 12;
  Text hourText = std::to_string(hour);
  if (hour < 10) hourText = " " + hourText;
  return hourText + MidPart(currentTime, 3, 3);
}

void WriteGazetteHeader(Platform& platform, const RunState& run, long channel) {
  Files& files = platform.files;
  const Text boardName = LeftVisible(run.settings.BoardName, kBoardNameWidth);
  const Text date = platform.clock.CurrentDate();
  const Text time = TimeText(run.settings.TimeFormat, platform.clock.CurrentTime());
  const long nameLength = VisibleWidth(boardName);

  const Text opening = kHeaderOpening + date;
  const Text decoratedName = kNameLead + boardName + kNameTail;
  // Centres the decorated name (name + 18 columns) on the row; the decorated
  // name starts in column 13 + leftFill.
  const long leftFill = std::max(RoundHalfEven(41 - (nameLength + 18) / 2.0 - 13), 0L);
  // Visible columns from the first bar up to the closing "═───": the time
  // then stands in columns 74 to 78.
  const long visible = 2 + TextLength(date) + leftFill + 5 + nameLength + 8 + 5;

  files.WriteLine(channel, kClearRow);
  files.WriteText(channel, kHeaderTop);
  files.WriteText(channel, opening + Fill(leftFill) + decoratedName + Fill(73 - visible) + kTimeLead + time + kHeaderClose);
  files.WriteText(channel, kHeaderBottom);
}

void WriteEditorBlock(Platform& platform, const RunState& run, long channel) {
  Files& files = platform.files;
  WriteGazetteHeader(platform, run, channel);

  files.WriteText(channel, kFrameTop);
  files.WriteText(channel, kTitleLead + run.NewsTitle + Fill(kTitleWidth - VisibleWidth(run.NewsTitle)) + kRowEnd);
  files.WriteText(channel, kEmptyFrameRow);
  // Line 1 always stands in the frame, so that it is never empty; blank
  // lines after it are left out wherever they are.
  files.WriteText(channel, EditorTextRow(run.NewsLines[1]));
  for (int j = 2; j <= kEditorLines; ++j) {
    if (!IsBlankLine(run.NewsLines[j])) files.WriteText(channel, EditorTextRow(run.NewsLines[j]));
  }
  files.WriteText(channel, kFrameBottom + kEditorFrameEnd);
  files.WriteText(channel, kBanner + kBannerFill);
  files.WriteLine(channel, "");
  files.WriteText(channel, kPause);
}

void WriteImportBlock(Platform& platform, const RunState& run, long channel) {
  Files& files = platform.files;
  WriteGazetteHeader(platform, run, channel);

  files.WriteText(channel, kFrameTop);
  // Every 22nd screen row after the header and the frame top waits for the
  // caller.
  int pauseCounter = kRowsBeforeText;
  auto withPause = [&pauseCounter](const Text& row) {
    if (++pauseCounter != kPauseEvery) return row;
    pauseCounter = 0;
    return kPause + row;
  };
  for (int j = 1; j <= run.ImportCount; ++j) files.WriteText(channel, withPause(ImportTextRow(run.NewsLines[j])));
  files.WriteText(channel, withPause(kFrameBottom + kImportFrameEnd));
  files.WriteText(channel, withPause(kBanner + kBannerFill));
  files.WriteLine(channel, kImportTrailerRow);
  files.WriteText(channel, kImportTrailer);
}

}  // namespace yarchrn
