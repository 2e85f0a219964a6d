// A path followed one component at a time from a directory held open, so
// that no name can be swapped between looking at a file and using it, and
// symbolic links followed only where that is safe: never where the kernel
// would refuse (fs.protected_symlinks, whatever this machine sets), and,
// for a run as root, never where another user could change the link or
// the directory it stands in. A root run also refuses a file of several
// names in a directory another user may write, unless that directory's
// owner owns it: with fs.protected_hardlinks off, anyone can give a
// system file a second name there.
#pragma once
#include <sys/stat.h>

#include <deque>
#include <string>

#include "platform/run/problem.h"

namespace yarchrn {

class WalkedPath {
 public:
  WalkedPath() = default;
  ~WalkedPath();
  WalkedPath(WalkedPath&& other) noexcept;
  WalkedPath& operator=(WalkedPath&& other) noexcept;
  WalkedPath(const WalkedPath&) = delete;
  WalkedPath& operator=(const WalkedPath&) = delete;

  // The directory the file stands in, held open (for the *at calls).
  int Directory() const { return directory_; }
  const struct stat& DirectoryInfo() const { return directoryInfo_; }
  // The file's name in it.
  const std::string& Name() const { return name_; }
  // Where the walk ended, from the root, as a report shows it.
  const std::string& Path() const { return path_; }
  // The directory's path, as a report shows it.
  std::string DirectoryPath() const;
  bool Exists() const { return exists_; }
  // What stands under the name; never a symbolic link.
  const struct stat& Info() const { return info_; }
  // Opens the file the walk found, never through a link: -1 with errno set,
  // EEXIST when another file has taken its name since.
  int Open(int flags) const;

 private:
  friend Problem WalkPath(const std::string& path, WalkedPath* walked);
  int directory_ = -1;
  struct stat directoryInfo_ {};
  std::string name_;
  std::string path_;
  bool exists_ = false;
  struct stat info_ {};
};

// Walks path (a Linux path, relative to the current directory or from the
// root). A problem names the link or file that is refused, its owner and
// the way out; or the system's message when the path leads nowhere. A last
// component that does not exist is no problem: the walk ends in its
// directory.
Problem WalkPath(const std::string& path, WalkedPath* walked);

// The names a path goes through, "." and empty ones left out.
std::deque<std::string> PathComponents(const std::string& path);

// A name in a directory, as a report shows it ("/" joins without a second
// slash).
std::string JoinedPath(const std::string& directory, const std::string& name);

// Whether two stats are of one file.
inline bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace yarchrn
