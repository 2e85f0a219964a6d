// The news block. Every row is assembled in full and then written either
// with CR LF or with no line end: the caller's 80-column terminal wraps the
// rows that carry none.
#include "output/block.h"

#include <algorithm>

#include "platform/control_bytes.h"
#include "platform/display_codes.h"
#include "platform/program_title.h"

namespace yarchrn {

namespace {

// Code page 437 box characters.
const Text kTopLeft = "\xDA", kTopRight = "\xBF", kBottomLeft = "\xC0", kBottomRight = "\xD9";
const Text kBar = "\xB3", kLine = "\xC4", kDouble = "\xCD";

const Text kBanner = "@X08" + Text(kProgramTitle) + "@X0F";
const Text kPause = "@MORE@";
constexpr int kPauseEvery = 22;
// A text in its place on a row: cut to the columns the place has, and
// blanks for the rest, counted in the columns a caller sees, so a row with
// display codes of its own is as wide on a caller's screen as one without.
Text Fitted(const Text& text, long width, StartColumn start) {
  const Text shown = LeftVisible(text, width, start);
  return shown + Blanks(width - VisibleWidth(shown, start));
}

Text HorizontalRun() { return RepeatChar(78, kLine); }

bool IsBlankLine(const Text& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

// The bar, the text from its column, a blank before the closing bar in
// column 80.
Text EditorTextRow(const Text& line) {
  return "@X10" + kBar + " " + ColourCode(kNewsTextColour) + Fitted(line, kEditorTextWidth, kEditorTextColumn) + " @X19" + kBar;
}

// The bar, four blanks, the text from column 6, four blanks, the bar.
Text ImportTextRow(const Text& line) {
  return "@X10" + kBar + "    " + ColourCode(kNewsTextColour) + Fitted(line, kImportTextWidth, kImportTextColumn) + "    @X19" + kBar;
}

Text TextFrameTop() { return "@X10" + kTopLeft + HorizontalRun() + "@X19" + kTopRight; }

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

  const Text opening = "@X70" + kBar + " @X71" + date;
  const Text decoratedName = "@X7F" + RepeatChar(3, kLine) + kDouble + " " + ColourCode(kBoardNameColour) + boardName + " Gazette" +
                             " @X7F" + kDouble + RepeatChar(3, kLine);
  // Centres the decorated name (name + 18 columns) on the row; the decorated
  // name starts in column 13 + leftFill.
  const long leftFill = std::max(RoundHalfEven(41 - (nameLength + 18) / 2.0 - 13), 0L);
  // Visible columns from the first bar up to the closing "═───": the time
  // then stands in columns 74 to 78.
  const long visible = 2 + TextLength(date) + leftFill + 5 + nameLength + 8 + 5;

  files.WriteLine(channel, "@CLS@");
  files.WriteText(channel, "@X70" + kTopLeft + HorizontalRun() + "@X7F" + kTopRight + "@X0F");
  files.WriteText(channel, opening + Blanks(leftFill) + decoratedName + Blanks(73 - visible) + "@X7F" + time + " @X7F" +
                               kBar + "@X0F");
  files.WriteText(channel, "@X70" + kBottomLeft + "@X7F" + HorizontalRun() + kBottomRight + "@X0F");
}

void WriteEditorBlock(Platform& platform, const RunState& run, long channel) {
  Files& files = platform.files;
  WriteGazetteHeader(platform, run, channel);

  files.WriteText(channel, TextFrameTop());
  files.WriteText(channel, "@X10" + kBar + "    @X1ETitle: " + Fitted(run.NewsTitle, kTitleWidth, std::nullopt) + "@X19" +
                               kBar);
  files.WriteText(channel, "@X10" + kBar + Blanks(78) + "@X19" + kBar);
  // Line 1 always stands in the frame, so that it is never empty; blank
  // lines after it are left out wherever they are.
  files.WriteText(channel, EditorTextRow(run.NewsLines[1]));
  for (int j = 2; j <= kEditorLines; ++j) {
    if (!IsBlankLine(run.NewsLines[j])) files.WriteText(channel, EditorTextRow(run.NewsLines[j]));
  }
  files.WriteText(channel, "@X10" + kBottomLeft + "@X19" + HorizontalRun() + kBottomRight + "@X07");
  files.WriteText(channel, kBanner + Blanks(55));
  files.WriteLine(channel, "");
  files.WriteText(channel, kPause);
}

void WriteImportBlock(Platform& platform, const RunState& run, long channel) {
  Files& files = platform.files;
  WriteGazetteHeader(platform, run, channel);

  files.WriteText(channel, TextFrameTop());
  // The header and the frame top take four screen rows; every 22nd row
  // after them waits for the caller.
  int pauseCounter = 4;
  auto withPause = [&pauseCounter](const Text& row) {
    if (++pauseCounter != kPauseEvery) return row;
    pauseCounter = 0;
    return kPause + row;
  };
  for (int j = 1; j <= run.ImportCount; ++j) files.WriteText(channel, withPause(ImportTextRow(run.NewsLines[j])));
  files.WriteText(channel, withPause("@X10" + kBottomLeft + "@X19" + HorizontalRun() + kBottomRight + "@X0F"));
  files.WriteText(channel, withPause(kBanner + Blanks(55)));
  files.WriteLine(channel, "@X0F ");
  files.WriteText(channel, "@X0F" + kPause + "@X0F");
}

}  // namespace yarchrn
