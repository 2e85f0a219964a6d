// Filling a file with the bytes of others, as the interpreter's copy does:
// one source byte for byte, or several joined in text mode.
#pragma once
#include <vector>

#include "platform/problem.h"

namespace yarchrn {

// Byte for byte, as cheaply as the file system allows. writeback: the
// destination is to be flushed at the end, so the disk is set writing as the
// bytes arrive.
Problem CopyBytes(int from, int to, bool writeback);

// Text mode: each source up to its first Ctrl-Z, then one Ctrl-Z.
Problem JoinText(const std::vector<int>& sources, int to, bool writeback);

}  // namespace yarchrn
