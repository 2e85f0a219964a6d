// The fixed pieces of the block's rows, shared by the writers, which put
// them together, and the reader, which finds them again in a news file.
#pragma once
#include "platform/text.h"

namespace yarchrn {

// Code page 437 box characters.
inline const Text kTopLeft = "\xDA", kTopRight = "\xBF", kBottomLeft = "\xC0", kBottomRight = "\xD9";
inline const Text kBar = "\xB3", kLine = "\xC4", kDouble = "\xCD";

inline const Text kBannerName = "Yarrowick Chronicle v";
inline const Text kBanner = "@X08" + kBannerName + "2.00@X0F";
inline const Text kBannerFill = Blanks(55);
inline const Text kPause = "@MORE@";
inline const Text kClearRow = "@CLS@";
inline constexpr int kPauseEvery = 22;
// The header and the frame top take four screen rows before the first
// counted row of the text-file layout.
inline constexpr int kRowsBeforeText = 4;
inline constexpr int kEditorLines = 10;
inline constexpr int kImportLines = 500;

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
inline const Text kFrameBottom = "@X10" + kBottomLeft + "@X19" + kHorizontalRun + kBottomRight;
inline const Text kEditorFrameEnd = "@X07";
inline const Text kImportFrameEnd = "@X0F";
inline const Text kImportTrailerRow = "@X0F ";
inline const Text kImportTrailer = "@X0F" + kPause + "@X0F";

// The widths that the fills make up: an editor text row's line and fill, a
// text-file row's, a title's.
inline constexpr long kEditorRowWidth = 77;
inline constexpr long kImportRowWidth = 74;
inline constexpr long kTitleWidth = 67;

}  // namespace yarchrn
