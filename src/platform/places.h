// Where a run will write, tested before anything is typed or read: a run
// that cannot install its news should say so before the sysop has composed it.
#pragma once
#include <string>

#include "platform/text.h"

namespace yarchrn {

// The system's message when no new file can be made in the directory ("Path
// not found", "Path/File access error", ...), nullptr when one can.
const char* DirectoryWriteProblem(const std::string& directory);

struct ReplaceCheck {
  const char* problem = nullptr;  // the system's message, nullptr when the file can be replaced
  std::string path;               // the file that will receive the bytes, as a report shows it
};

// Whether the file a name means can be replaced as the interpreter's copy
// replaces it: a symbolic link's final target is what receives the bytes, a
// new file goes into its directory beside the old one; a device or pipe is
// written in place and needs nothing; a directory or a read-only file is
// refused.
ReplaceCheck ReplaceProblem(const Text& dosName);

}  // namespace yarchrn
