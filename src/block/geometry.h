// The block's geometry: how many lines each layout holds, where a news
// row's text stands on a caller's screen and how wide it may be, the
// widths of the board's name and the title, and the colours the block
// writes its text in. The editor lays its grid out by these, the import
// and the configuration measure what they read by them, and the block's
// writer and reader build and find the rows by them.
#pragma once
#include "platform/codes/attribute.h"

namespace yarchrn {

// The text-file layout's most lines; the editor layout's lines.
constexpr int kMaxNewsLines = 500;
constexpr int kEditorLines = 10;

// Where the text of a news row starts on a caller's screen, and the columns
// it may take there: an imported line in columns 6 to 75, a typed one in 3
// to 78.
constexpr long kImportTextColumn = 6, kImportTextWidth = 70;
constexpr long kEditorTextColumn = 3, kEditorTextWidth = 76;

// The columns the header has for the board's name and the title row for
// the title; a longer one is cut.
constexpr long kBoardNameWidth = 39, kTitleWidth = 67;

// The colours the block writes the news text and the board's name in: a
// colour pasted into them is set on top of these.
constexpr Attribute kNewsTextColour{0x1F}, kBoardNameColour{0x7E};

}  // namespace yarchrn
