#include "view/output_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/posix_io.h"

namespace yarchrn {

Problem WriteOutputFile(const std::string& name, const FillFile& fill) {
  std::string path = name;
  if (!FollowLinks(&path)) return {std::strerror(errno)};
  struct stat info{};
  const bool exists = stat(path.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) return {"not a regular file"};
  return ReplaceFile(ReplaceTarget{path, name, exists ? &info : nullptr}, Durability::Durable, fill);
}

}  // namespace yarchrn
