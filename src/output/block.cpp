// The news block. Every row is assembled in full and then written either
// with CR LF or with no line end: the caller's 80-column terminal wraps the
// rows that carry none.
#include "output/block.h"

#include <algorithm>

#include "output/block_rows.h"
#include "platform/display_codes.h"

namespace yarchrn {

namespace {

// A text in its place on a row: cut to the columns the place has, and
// blanks for the rest, counted in the columns a caller sees, so a row with
// display codes of its own is as wide on a caller's screen as one without.
Text Fitted(const Text& text, long width, StartColumn start) {
  const Text shown = LeftVisible(text, width, start);
  return shown + Blanks(width - VisibleWidth(shown, start));
}

bool IsBlankLine(const Text& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

// The bar, the text from its column, a blank before the closing bar in
// column 80.
Text EditorTextRow(const Text& line) {
  return kEditorRowLead + Fitted(line, kEditorTextWidth, kEditorTextColumn) + kEditorTextEnd + kRowEnd;
}

// The bar, four blanks, the text from column 6, four blanks, the bar.
Text ImportTextRow(const Text& line) {
  return kImportRowLead + Fitted(line, kImportTextWidth, kImportTextColumn) + kImportTextEnd + kRowEnd;
}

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
  // The name's place depends on its own width: "@POS" in it counts as written.
  const Text boardName = LeftVisible(run.settings.BoardName, kBoardNameWidth, std::nullopt);
  const Text date = platform.clock.CurrentDate();
  const Text time = TimeText(run.settings.TimeFormat, platform.clock.CurrentTime());
  const long nameLength = VisibleWidth(boardName, std::nullopt);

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
  files.WriteText(channel, opening + Blanks(leftFill) + decoratedName + Blanks(73 - visible) + kTimeLead + time + kHeaderClose);
  files.WriteText(channel, kHeaderBottom);
}

void WriteEditorBlock(Platform& platform, const RunState& run, long channel) {
  Files& files = platform.files;
  WriteGazetteHeader(platform, run, channel);

  files.WriteText(channel, kFrameTop);
  files.WriteText(channel, kTitleLead + Fitted(run.NewsTitle, kTitleWidth, std::nullopt) + kRowEnd);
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
