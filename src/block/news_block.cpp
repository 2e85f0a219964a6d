// Every row is assembled in full and ends either with CR LF or with no line
// end: the caller's 80-column terminal wraps the rows that carry none.
#include "block/news_block.h"

#include <algorithm>

#include "block/block_rows.h"
#include "platform/codes/display_codes.h"

namespace yarchrn {

namespace {

const Text kLineEnd = "\r\n";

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

// The title row, the empty row, line 1 always (so that the frame is never
// empty) and the other lines that are not blank, the bottom, the banner.
Text EditorRows(const NewsBlock& block) {
  const size_t count = std::min(block.lines.size(), static_cast<size_t>(kEditorLines));
  Text rows = kFrameTop + kTitleLead + Fitted(block.title, kTitleWidth, std::nullopt) + kRowEnd + kEmptyFrameRow;
  rows += EditorTextRow(count > 0 ? block.lines[0] : Text());
  for (size_t j = 1; j < count; ++j) {
    if (!IsBlankLine(block.lines[j])) rows += EditorTextRow(block.lines[j]);
  }
  return rows + kFrameBottom + kEditorFrameEnd + kBanner + kBannerFill + kLineEnd + kPause;
}

// Every line, the bottom and the banner, each counted for the pauses, then
// the trailer.
Text TextFileRows(const NewsBlock& block) {
  const size_t count = std::min(block.lines.size(), static_cast<size_t>(kMaxNewsLines));
  int row = 0;
  const auto counted = [&row](const Text& bytes) { return PausesBefore(++row) ? kPause + bytes : bytes; };
  Text rows = kFrameTop;
  for (size_t j = 0; j < count; ++j) rows += counted(ImportTextRow(block.lines[j]));
  rows += counted(kFrameBottom + kImportFrameEnd);
  rows += counted(kBanner + kBannerFill);
  return rows + kImportTrailerRow + kLineEnd + kImportTrailer;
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

bool PausesBefore(int row) {
  const int first = kPauseEvery - kRowsBeforeText;
  return row >= first && (row - first) % kPauseEvery == 0;
}

Text GazetteHeaderBytes(const Text& boardName, const Text& date, const Text& time) {
  // The name's place depends on its own width: "@POS" in it counts as written.
  const Text name = LeftVisible(boardName, kBoardNameWidth, std::nullopt);
  const long nameLength = VisibleWidth(name, std::nullopt);
  // Centres the decorated name (name + 18 columns) on the row; the decorated
  // name starts in column 13 + leftFill.
  const long leftFill = std::max(RoundHalfEven(41 - (nameLength + 18) / 2.0 - 13), 0L);
  // Visible columns from the first bar up to the closing "═───": the time
  // then stands in columns 74 to 78.
  const long visible = 2 + TextLength(date) + leftFill + 5 + nameLength + 8 + 5;
  return kClearRow + kLineEnd + kHeaderTop + kHeaderOpening + date + Blanks(leftFill) + kNameLead + name + kNameTail +
         Blanks(73 - visible) + kTimeLead + time + kHeaderClose + kHeaderBottom;
}

Text BlockBytes(const NewsBlock& block) {
  return GazetteHeaderBytes(block.boardName, block.date, block.time) +
         (block.layout == BlockLayout::Editor ? EditorRows(block) : TextFileRows(block));
}

}  // namespace yarchrn
