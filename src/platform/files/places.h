// Where a run will write, tested before anything is typed or read: a run
// that cannot write its file should say so before its user has typed what
// goes into it. Each problem names the file or directory, why, and the way out.
#pragma once
#include <string>

#include "platform/files/path_walk.h"
#include "platform/run/problem.h"
#include "platform/codes/text.h"

namespace yarchrn {

// The system's message when no new file can be made in the directory ("Path
// not found", "Path/File access error", ...), nothing when one can.
Problem DirectoryWriteProblem(int directory);

// The file a DOS name for a file to be replaced means, walked (path_walk.h):
// a problem for an empty name, a wildcard, an unmapped drive, a name longer
// than a path can be, or a link the walk refuses.
Problem FindTarget(const Text& dosName, WalkedPath* walked);

// Whether the walked file can be replaced as the interpreter's copy
// replaces it: a new file goes into its directory beside the old one, so
// the directory must take it and its sticky rule allow the rename; an
// existing file must be a regular file the runner may write (no one's write
// bit at all refuses root too), whose owner keeps its access when the run
// cannot keep the owner; of the devices only the null device is written (in
// place). A directory, any other device, a FIFO or a socket is refused.
// what names the file in the reasons, in the caller's words ("the feed").
Problem ReplaceProblem(const WalkedPath& walked, const std::string& what);

// Whether a fixed name in a directory (a temporary of the run) can be made
// fresh: a directory under it, or a file the sticky rule keeps the runner
// from removing, is a problem.
Problem FreshNameProblem(int directory, const std::string& name, const std::string& shown);

// Whether a user may write the walked file (its directory, when it does not
// exist yet), by its mode and ACL: who may hold a lock on it (lock.h).
bool MayWrite(const WalkedPath& walked, uid_t user);

// Whether the null device stands there, the one device a run writes.
bool IsNullDevice(const struct stat& info);

}  // namespace yarchrn
