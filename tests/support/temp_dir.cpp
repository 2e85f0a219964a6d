// Fresh temporary directories, removed with everything in them.
#include "support/temp_dir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

// Directories a test made unwritable must be writable again to go.
void MakeWritable(const fs::path& dir) {
  std::error_code error;
  for (auto entry = fs::recursive_directory_iterator(dir, error); !error && entry != fs::recursive_directory_iterator();
       entry.increment(error)) {
    if (entry->is_directory() && !entry->is_symlink()) chmod(entry->path().c_str(), 0755);
  }
}

}  // namespace

fs::path MakeTempDir(const std::string& purpose, const fs::path& base) {
  std::string pattern = ((base.empty() ? fs::temp_directory_path() : base) / ("yarchrn-" + purpose + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory like " + pattern);
  return pattern;
}

void RemoveTempDir(const fs::path& dir) {
  if (dir.empty()) return;
  MakeWritable(dir);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

void TempDir::Clear() const {
  MakeWritable(path_);
  for (const auto& entry : fs::directory_iterator(path_)) fs::remove_all(entry.path());
}

}  // namespace yarchrn
