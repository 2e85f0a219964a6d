// Writing a whole file under a name, in the two ways an install needs: a
// file replaced atomically and durably, keeping what it had; and
// the run's temporaries, made fresh by the program itself and never
// flushed. Nothing here ends the run: each failure comes back as a
// problem for the caller to word. Every file made here is the runner's alone while it is made
// (mode 0600, no ACL inherited from the directory), is used through the
// descriptor it was made with, and never follows a link that someone else
// left under a name.
#pragma once
#include <sys/stat.h>

#include <functional>
#include <string>

#include "platform/run/problem.h"

namespace yarchrn {

// Fills an open, empty file; the system's message when it fails.
using FillFile = std::function<Problem(int fd)>;

// A new file under name in the directory, the runner's alone (mode 0600, no
// ACL): a descriptor open for reading and writing; -1 with errno set, EEXIST
// when anything stands under the name (never followed, never removed).
int MakeNewFile(int directory, const std::string& name);

// A file of the program's own (".yarchrn-" and six letters) made in the
// directory: a descriptor open for reading and writing, its name in *name;
// -1 with errno set.
int MakeOwnFile(int directory, std::string* name);

// A descriptor open for reading and writing on a fresh, empty file under
// name in directory, in *made: what stood there, anything but a directory,
// is removed without being followed. A problem naming the file (shown), with
// *made -1, when a directory stands there, another program takes the name
// first, or the system refuses.
[[nodiscard]] Problem CreateFreshFile(int directory, const std::string& name, const std::string& shown, int* made);

// A file of the run's own under name: made, filled, and renamed over
// whatever stood there, without following it. On success *kept is a
// descriptor of the new file, open for reading. A problem, naming the file
// ("... is a directory"), when a directory stands under the name.
[[nodiscard]] Problem ReplaceScratch(int directory, const std::string& name, const std::string& shown, const FillFile& fill, int* kept);

// Removes a temporary of the run by its exact name in the directory (never
// a file whose name differs in letter case, which may be anyone's): a link
// itself, never what it names, and never a directory; with own (>= 0) only
// while the name is still that file. False when nothing was removed.
bool RemoveScratch(int directory, const std::string& name, int own = -1);

// A second name for an open file, in place of whatever stands under name
// (never followed): the file's bytes are not copied. False with errno set
// when the file system or the kernel's rules (fs.protected_hardlinks) allow
// no link.
bool LinkUnderName(int fd, int directory, const std::string& name);

struct ReplaceTarget {
  int directory = -1;  // where the name stands, held open
  std::string name;    // the name in it
  std::string shown;   // the file as a report names it
  int old = -1;        // the file now under the name, open for reading; -1: a new file
};

// Gives the target its new content in one step: a fresh file of the
// program's own beside it is filled, given the old file's owner, group,
// mode, ACL and extended attributes (keepMetadata), flushed, renamed over
// the name, and the directory flushed. The name holds the old file or the
// whole new one at every instant. The system's message on failure; nothing
// is left behind then.
[[nodiscard]] Problem ReplaceFile(const ReplaceTarget& target, const FillFile& fill);

// The owner and group (the group alone when the runner may not give the
// owner), the mode with its set-ID bits, the ACL and the other extended
// attributes the runner may set, of from on to, in that order. An ACL that
// cannot be set is a problem: the file would grant other access.
[[nodiscard]] Problem KeepMetadata(int from, const struct stat& info, int to);

// Removes the run's own files that a killed run of the same user left in
// the directory. Call while holding the directory's lock: no live run then
// uses them.
void RemoveStaleTemporaries(int directory);

}  // namespace yarchrn
