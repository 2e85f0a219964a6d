// Where a run will write, tested before anything is typed or read: a run
// that cannot install its news should say so before the sysop has composed it.
#pragma once
#include <string>

#include "platform/problem.h"
#include "platform/text.h"

namespace yarchrn {

// The system's message when no new file can be made in the directory ("Path
// not found", "Path/File access error", ...), nothing when one can.
Problem DirectoryWriteProblem(const std::string& directory);

// Whether the file a name means can be replaced as the interpreter's copy
// replaces it: a symbolic link's final target is what receives the bytes, a
// new file goes into its directory beside the old one; a device or pipe is
// written in place and needs nothing; a directory or a read-only file is
// refused. A problem names the file that would receive the bytes, as a
// report shows it.
Problem ReplaceProblem(const Text& dosName);

}  // namespace yarchrn
