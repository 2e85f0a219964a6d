// Filling a file with the bytes of others, as the interpreter's copy does:
// one source byte for byte, or several joined in text mode.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run/problem.h"

namespace yarchrn {

// Told now and then while a whole file is copied or joined (at every block
// or window), so that the caller can keep its screen current; the copy
// itself shows nothing.
using CopyProgress = std::function<void()>;

// Byte for byte, as cheaply as the file system allows. writeback: the
// destination is to be flushed at the end, so the disk is set writing as the
// bytes arrive.
[[nodiscard]] Problem CopyBytes(int from, int to, bool writeback, const CopyProgress& working = {});

// length bytes of from, starting at offset, written at the destination's
// current position; from's own position is left alone. A source that has
// become shorter is a read error.
[[nodiscard]] Problem CopyRange(int from, off_t offset, off_t length, int to);

// The same, each piece read turned into what is written: the piece, whether
// it is the range's last, and where its output goes.
using RangeConversion = std::function<void(std::string_view piece, bool last, std::string& out)>;
[[nodiscard]] Problem CopyRangeConverted(int from, off_t offset, off_t length, int to, const RangeConversion& convert);

// A source of a join from its byte `from` on (past a byte-order mark, say).
struct JoinSource {
  JoinSource(int fd, off_t from = 0) : fd(fd), from(from) {}  // NOLINT: a bare descriptor is a source from its start
  int fd;
  off_t from;
};

// Text mode: each source up to its first Ctrl-Z, then one Ctrl-Z.
[[nodiscard]] Problem JoinText(const std::vector<JoinSource>& sources, int to, bool writeback,
                               const CopyProgress& working = {});

}  // namespace yarchrn
