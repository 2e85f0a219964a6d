// Writing a whole file under a name, in the two ways the install needs: the
// news file, replaced atomically and durably; and the run's temporaries,
// made fresh by the program itself and never flushed. Neither ever follows a
// link that someone else left under a temporary's name.
#pragma once
#include <sys/stat.h>

#include <functional>
#include <string>

#include "platform/problem.h"
#include "platform/text.h"

namespace yarchrn {

// Fills an open, empty file; the system's message when it fails.
using FillFile = std::function<Problem(int fd)>;

enum class Durability {
  Durable,  // the news: on the disk, whole, before it takes the name
  Scratch,  // a temporary of the run: deleted before the run ends
};

struct ReplaceTarget {
  std::string path;                     // the file the name finally means
  Text name;                            // as the command gave it, for a report
  const struct stat* existing = nullptr;  // what stands at path now, if anything
};

// Gives the target its new content in one step: a fresh file of the
// program's own beside it is filled and renamed over the name. A durable
// target keeps its owner (where allowed) and permission bits; a scratch one
// is a new file. The system's message on failure. Fatal, naming
// the file, when a directory stands under a scratch target's name.
Problem ReplaceFile(const ReplaceTarget& target, Durability durability, const FillFile& fill);

// A descriptor open for writing on a fresh, empty temporary at path: what
// stood there, anything but a directory, is removed without being followed.
// Fatal, naming the file, when a directory stands there or another program
// takes the name first.
int CreateFreshFile(const std::string& path, const char* where);

}  // namespace yarchrn
