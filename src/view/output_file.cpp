// The viewer's output file, walked to and replaced as the install replaces
// the news.
#include "view/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/file_handle.h"
#include "platform/path_walk.h"

namespace yarchrn {

// The name is walked as the install walks the news file's, so a link is
// followed only where that is safe, and the old file is read for its owner,
// mode, ACL and attributes through the descriptor the walk found.
Problem WriteOutputFile(const std::string& name, const FillFile& fill) {
  WalkedPath walked;
  if (Problem problem = WalkPath(name, &walked); !problem.Ok()) return problem;
  if (walked.Exists() && !S_ISREG(walked.Info().st_mode)) return {"not a regular file"};
  FileHandle old(walked.Exists() ? walked.Open(O_RDONLY | O_NONBLOCK) : -1);
  if (walked.Exists() && old.Get() < 0) return {std::strerror(errno)};
  return ReplaceFile(ReplaceTarget{walked.Directory(), walked.Name(), walked.Path(), old.Get()}, fill);
}

}  // namespace yarchrn
