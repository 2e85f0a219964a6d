// The format of a file whose extension two kinds of board use (".asc":
// Synchronet's Ctrl-A screens and the pipe-code boards' files), decided by
// the codes in the file's first bytes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files/text_source.h"
#include "view/display_format.h"

namespace yarchrn {

// How much of the file's start decides: a display file is rarely longer,
// and memory stays flat for one that is.
inline constexpr size_t kContentLookAhead = 64 * 1024;

struct ContentFormat {
  DisplayFormat format = DisplayFormat::CtrlA;
  bool bothKinds = false;  // the bytes hold codes of both boards
};

// A Ctrl-A byte makes it Ctrl-A; otherwise a pipe colour code ("|00" to
// "|31", as the pipe table reads them) makes it pipe; with neither it is
// Ctrl-A.
ContentFormat FormatOfContent(std::string_view start);

// The format of the open file by its first kContentLookAhead bytes, which
// the source keeps and gives again; a note on standard error when they hold
// both kinds of code, which names the file as `name`.
DisplayFormat FormatByContent(TextSource& source, const std::string& name);

}  // namespace yarchrn
