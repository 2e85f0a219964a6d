#include "scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace yarchrn::fuzz {

std::string ScratchFile(const char* suffix, const void* bytes, size_t size) {
  static const std::string dir = [] {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("yarchrn-fuzz-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                      ("yarchrn-fuzz-" + std::to_string(getpid())),
                                  ignored);
    });
    return path;
  }();
  const std::string name = dir + "/input" + suffix;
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
