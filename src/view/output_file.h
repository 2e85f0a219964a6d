// The one place the viewer writes a file of its own (an export or a web
// page): in one step, as the install writes the news, so that a board or a
// web server never reads a half-written file.
#pragma once
#include <string>

#include "platform/problem.h"
#include "platform/replace.h"

namespace yarchrn {

// Fills a fresh file beside the named one and renames it over the name. An
// existing file keeps its owner (where allowed), group, mode, ACL and
// extended attributes; a symbolic link stays one and its target gets the
// bytes. The message when it fails.
Problem WriteOutputFile(const std::string& name, const FillFile& fill);

}  // namespace yarchrn
