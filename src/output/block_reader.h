// Finding the blocks that the writers made in a news file again, by the
// structure of their header and closing rows: either layout, either clock,
// any board name and any text between the frame's bars. A block is found
// whole or not at all; nothing is guessed.
#pragma once
#include <cstddef>
#include <string_view>

#include "platform/text.h"

namespace yarchrn {

enum class BlockLayout { Editor, TextFile };

// What a block's rows say about it, as the rows hold it (code page 437,
// display codes included).
struct BlockHeading {
  BlockLayout layout = BlockLayout::Editor;
  Text date;       // mm-dd-yyyy
  Text time;       // five characters, as the header shows it: " 9:30"
  Text boardName;
  Text title;      // the editor's title, or a text-file block's first line; the fill left off
  int lines = 0;   // text rows in the frame
};

struct BlockMatch {
  enum class State {
    None,     // no block starts here
    Partial,  // the bytes end before a block could be found whole or ruled out
    Whole,
  };
  State state = State::None;
  size_t length = 0;  // Whole: the block's bytes
  BlockHeading heading;
};

// The block at the start of bytes.
BlockMatch MatchBlock(std::string_view bytes);

// A text-file block of 500 rows is some 50 KB; bytes that would make a
// block forty times that size are taken for something else.
inline constexpr size_t kLargestBlock = 2 * 1024 * 1024;

}  // namespace yarchrn
