// The fixed pieces of the block's rows, shared by the writer, which puts
// them together, and the reader, which finds them again in a news file.
#pragma once
#include "block/geometry.h"
#include "platform/codes/program_title.h"
#include "platform/codes/text.h"

namespace yarchrn {

// Code page 437 box characters.
inline const Text kTopLeft = "\xDA", kTopRight = "\xBF", kBottomLeft = "\xC0", kBottomRight = "\xD9";
inline const Text kBar = "\xB3", kLine = "\xC4", kDouble = "\xCD";

inline const Text kBanner = "@X08" + Text(kProgramTitle) + "@X0F";
// The program's name in the banner without its version: blocks of every
// version are found.
inline const Text kBannerName = Text(kProgramTitle.substr(0, kProgramTitle.rfind('v') + 1));
// The banner as every block's closing rows hold it, up to its version.
inline const Text kBannerLead = "@X08" + kBannerName;
inline const Text kBannerFill = Blanks(55);
inline const Text kPause = "@MORE@";
inline const Text kClearRow = "@CLS@";
inline constexpr int kPauseEvery = 22;
// The header and the frame top take four screen rows before the first
// counted row of the text-file layout.
inline constexpr int kRowsBeforeText = 4;

inline const Text kHorizontalRun = RepeatChar(78, kLine);
inline const Text kHeaderTop = "@X70" + kTopLeft + kHorizontalRun + "@X7F" + kTopRight + "@X0F";
inline const Text kHeaderOpening = "@X70" + kBar + " @X71";
inline const Text kNameLead = "@X7F" + RepeatChar(3, kLine) + kDouble + " @X7E";
inline const Text kNameTail = " Gazette @X7F" + kDouble + RepeatChar(3, kLine);
inline const Text kTimeLead = "@X7F";
inline const Text kHeaderClose = " @X7F" + kBar + "@X0F";
inline const Text kHeaderBottom = "@X70" + kBottomLeft + "@X7F" + kHorizontalRun + kBottomRight + "@X0F";

inline const Text kFrameTop = "@X10" + kTopLeft + kHorizontalRun + "@X19" + kTopRight;
inline const Text kTitleLead = "@X10" + kBar + "    @X1ETitle: ";
inline const Text kRowEnd = "@X19" + kBar;
inline const Text kEmptyFrameRow = "@X10" + kBar + Blanks(78) + kRowEnd;
inline const Text kEditorRowLead = "@X10" + kBar + " @X1F";
inline const Text kImportRowLead = "@X10" + kBar + "    @X1F";
// What stands between a text row's text and its closing bar.
inline const Text kEditorTextEnd = " ", kImportTextEnd = "    ";
inline const Text kFrameBottom = "@X10" + kBottomLeft + "@X19" + kHorizontalRun + kBottomRight;
inline const Text kEditorFrameEnd = "@X07";
inline const Text kImportFrameEnd = "@X0F";
inline const Text kImportTrailerRow = "@X0F ";
inline const Text kImportTrailer = "@X0F" + kPause + "@X0F";

// The columns between a text row's lead and its closing bar: the text and
// its fill, and the blanks before the bar.
inline constexpr long kEditorRowWidth = kEditorTextWidth + 1;
inline constexpr long kImportRowWidth = kImportTextWidth + 4;

}  // namespace yarchrn
