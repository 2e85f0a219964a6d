// The directory lock: flock() on each directory, held through descriptors
// that closing releases, so a run that dies holds nothing.
#include "platform/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/fatal.h"
#include "platform/names.h"
#include "platform/posix_io.h"

namespace yarchrn {

namespace {

// Empty for a name that names nothing.
std::string DirectoryOfName(const Text& dosName) {
  const std::optional<std::string> path = ResolveName(dosName);
  return path ? DirectoryOf(*path) : std::string();
}

}  // namespace

DirectoryLock::DirectoryLock(const std::vector<Text>& dosNames) {
  struct Entry {
    std::pair<dev_t, ino_t> id;
    int fd;
  };
  std::vector<Entry> entries;
  for (const Text& name : dosNames) {
    const std::string dir = DirectoryOfName(name);
    if (dir.empty()) continue;  // names nothing: the commands report it
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;  // a directory that cannot be opened fails the commands later
    struct stat st;
    if (fstat(fd, &st) != 0) {
      close(fd);
      continue;
    }
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    if (std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; })) {
      close(fd);
      continue;
    }
    entries.push_back({id, fd});
  }
  // One order for every run, so two runs never wait for each other in a ring.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
  for (const Entry& entry : entries) fds_.push_back(entry.fd);
  for (int fd : fds_) {
    while (flock(fd, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      if (errno == ENOLCK || errno == EOPNOTSUPP) break;  // no locks here: go on unlocked
      const int error = errno;
      for (int held : fds_) close(held);
      fds_.clear();
      Fatal(ErrorMessage(error, false), "DirectoryLock");
    }
  }
}

DirectoryLock::~DirectoryLock() {
  for (int fd : fds_) close(fd);  // closing releases the lock
}

}  // namespace yarchrn
