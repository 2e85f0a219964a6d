// Whether a news file's text (or any display file's) is UTF-8 or code page
// 437, decided before the first byte of it is shown or written: the one
// guess (Utf8Guess) over its first kTextLookAhead bytes, up to its first
// Ctrl-Z. A byte-order mark says UTF-8; else those bytes must all be UTF-8
// with a character beyond ASCII among them, as for a text file (-F). The
// bound keeps a news file of any size read once, a window at a time; a
// character cut off by the bound does not count against UTF-8.
#pragma once
#include <sys/types.h>

#include <cstddef>

#include "platform/codes/cp437.h"
#include "platform/run/problem.h"

namespace yarchrn {

constexpr size_t kTextLookAhead = 64 * 1024;

struct TextGuess {
  bool utf8 = false;
  bool mark = false;  // it starts with a UTF-8 byte-order mark
};

// The answer of a guess fed the text's first bytes; `whole`: they are all
// of it.
TextGuess GuessOf(const Utf8Guess& guess, bool whole);

// The guess over fd's text from offset on, read by offset (fd's own
// position is left alone); a problem when it cannot be read.
[[nodiscard]] Problem GuessFileText(int fd, off_t from, TextGuess* guess);

}  // namespace yarchrn
