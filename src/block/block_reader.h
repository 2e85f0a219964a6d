// Finding the blocks that the writers made in a news file again, by the
// structure of their header and closing rows: either layout, either clock,
// any board name and any text between the frame's bars. A block is found
// whole or not at all; nothing is guessed.
#pragma once
#include <cstddef>
#include <string_view>

#include "block/news_block.h"

namespace yarchrn {

struct BlockMatch {
  enum class State {
    None,     // no block starts here
    Partial,  // the bytes end before a block could be found whole or ruled out
    Whole,
  };
  State state = State::None;
  size_t length = 0;  // Whole: the block's bytes
  // Whole: the block as its rows hold it (code page 437, display codes
  // included), fills left off: BlockBytes of it gives the same bytes again
  // when the block is one this version wrote.
  NewsBlock block;
  // Whole: the block's text lines, however many of them the block keeps.
  size_t lines = 0;
};

// How much of a block's text rows a match keeps: every line, or (for a
// list of the blocks) the first line alone; the match counts them all.
enum class BlockLines { All, First };

// The block at the start of bytes.
BlockMatch MatchBlock(std::string_view bytes, BlockLines lines = BlockLines::All);

// The header rows alone at the start of bytes: when Whole, length is the
// header's and the block holds its board name, date and time.
BlockMatch MatchHeader(std::string_view bytes);

// A text-file block of 500 rows is some 50 KB; bytes that would make a
// block forty times that size are taken for something else.
inline constexpr size_t kLargestBlock = 2 * 1024 * 1024;

}  // namespace yarchrn
