// An advisory lock on directories, so that two runs that store news into the
// same news file, or from the same current directory (where the temporary
// files live), take turns instead of clashing. It leaves no file behind.
#pragma once
#include <vector>

#include "platform/text.h"

namespace yarchrn {

class DirectoryLock {
 public:
  // Locks the directory of each named file (DOS-style names), each directory
  // once and in a fixed order, waiting as long as another run holds one.
  explicit DirectoryLock(const std::vector<Text>& dosNames);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  std::vector<int> fds_;
};

}  // namespace yarchrn
