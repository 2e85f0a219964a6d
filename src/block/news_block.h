// The news block as a value and as bytes: the gazette header (the board's
// name, the date and the time) and the frame of one of the two layouts,
// the editor's (a title and up to ten lines) and the text file's (up to
// 500 lines, with a pause for the caller every screenful). BlockBytes makes
// a block's bytes from its value; MatchBlock (block_reader.h) gives the
// value back from the bytes. Both are pure: no channel, no clock.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/codes/text.h"

namespace yarchrn {

enum class BlockLayout { Editor, TextFile };

struct NewsBlock {
  BlockLayout layout = BlockLayout::Editor;
  Text boardName;
  Text date;   // mm-dd-yyyy
  Text time;   // five characters, as the header shows it: TimeText's
  Text title;  // the editor layout's; a text-file block has none
  // The editor layout's: the first always stands in the frame, blank ones
  // after it are left out. The text file's: every one, blank or not.
  std::vector<Text> lines;

  friend bool operator==(const NewsBlock&, const NewsBlock&) = default;
};

// Five characters from the clock's hh:mm:ss: hh:mm, or with TimeFormat 12
// the twelve-hour hour, right-aligned.
Text TimeText(int16_t timeFormat, const Text& currentTime);

// Whether the text-file layout's counted row (from 1: the text rows, then
// the frame's bottom, then the banner) begins with a pause.
bool PausesBefore(int row);

// The header rows alone, as every block begins.
Text GazetteHeaderBytes(const Text& boardName, const Text& date, const Text& time);

// The whole block. The fields go in as they are; a board name, title or
// line wider than its place is cut to it, and fills are blanks, so that
// every framed row is 80 columns wide on a caller's screen.
Text BlockBytes(const NewsBlock& block);

}  // namespace yarchrn
