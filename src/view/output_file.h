// The one place the viewer writes a file of its own (an export or a web
// page): through the install's one replacement under the lock
// (locked_update.h), so that a board or a web server never reads a
// half-written file, a run that writes there meanwhile takes turns with
// it, and an output the install would refuse to replace is refused here.
#pragma once
#include <string>

#include "platform/run/problem.h"
#include "platform/files/replace.h"
#include "platform/files/text_source.h"

namespace yarchrn {

// Fills a fresh file beside the named one and renames it over the name,
// holding the lock of its directory (waiting for it as the install waits,
// and saying so on standard error). An existing file keeps its owner (where
// allowed), group, mode, ACL and extended attributes; a symbolic link stays
// one and its target gets the bytes. When it fails: the message as the
// viewer shows it, the system's text and why. An output that is the file
// it is made from (by device and inode, through any link) is refused
// before anything is written.
Problem WriteOutputFile(const std::string& name, const TextSource& source, const FillFile& fill);

}  // namespace yarchrn
