// Mounting and unmounting small tmpfs file systems.
#include "support/small_file_systems.h"

#include <sys/mount.h>

#include <string>

namespace yarchrn {

bool SmallFileSystems::Mount(const std::filesystem::path& path, int kilobytes) {
  std::filesystem::create_directories(path);
  const std::string options = "size=" + std::to_string(kilobytes) + "k";
  if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
  mounts_.push_back(path);
  return true;
}

void SmallFileSystems::UnmountAll() {
  for (const std::filesystem::path& path : mounts_) umount2(path.c_str(), MNT_DETACH);
  mounts_.clear();
}

}  // namespace yarchrn
