// The scratch file through which a fuzz target hands its input over.
#include "scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace yarchrn::fuzz {

std::string ScratchFile(const char* suffix, const void* bytes, size_t size) {
  // Removed when the process ends.
  static const TempDir dir("fuzz");
  const std::string name = (dir.Path() / (std::string("input") + suffix)).string();
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  const char* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = write(fd, at, size);
    if (n <= 0) std::abort();
    at += n;
    size -= static_cast<size_t>(n);
  }
  close(fd);
  return name;
}

}  // namespace yarchrn::fuzz
