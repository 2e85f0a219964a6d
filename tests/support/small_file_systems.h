// Small tmpfs mounts, so that writing runs out of room even as root. Mounting
// needs the right to mount: a test skips when Mount says no.
#pragma once
#include <filesystem>
#include <vector>

namespace yarchrn {

class SmallFileSystems {
 public:
  SmallFileSystems() = default;
  SmallFileSystems(const SmallFileSystems&) = delete;
  SmallFileSystems& operator=(const SmallFileSystems&) = delete;
  ~SmallFileSystems() { UnmountAll(); }

  // A file system of the given size at path, made if missing.
  bool Mount(const std::filesystem::path& path, int kilobytes);

  // Before the directory that holds them is removed.
  void UnmountAll();

 private:
  std::vector<std::filesystem::path> mounts_;
};

}  // namespace yarchrn
