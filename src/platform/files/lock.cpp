// A lock file is taken, then checked to be still the file under its name: a
// holder removes the name before it lets go, so a run that waited on the
// old file finds it gone and starts over on a fresh one. A lock file left
// by a killed run holds no lock and is simply taken. On a run as root, a
// lock file of a user who could make no run that takes it is no run's lock
// whether its owner holds it or not: it is removed, by its name once the
// name is checked to be still that file, and the run starts over.
#include "platform/files/lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/run/monotonic.h"
#include "platform/files/path_walk.h"
#include "platform/files/permissions.h"
#include "platform/files/places.h"
#include "platform/files/posix_io.h"

namespace yarchrn {

namespace {

constexpr int kTryEveryMs = 50;
constexpr int kHeld = -2;
constexpr int kRemoved = -3;
constexpr int kUnusable = -4;
constexpr unsigned kWriteAndSearch = 3;

std::string LockPath(const LockPlace& place) { return place.shown == "/" ? std::string("/") + kLockFileName : place.shown + "/" + kLockFileName; }

// A lock file this run cannot use: *unusable tells why, and kUnusable comes
// back.
int Unusable(const LockPlace& place, const char* message, const std::string& why, Problem* unusable) {
  *unusable = Problem{message, LockPath(place), "the lock file " + why};
  return kUnusable;
}

std::string OwnerOf(const LockPlace& place) {
  struct stat info{};
  if (fstatat(place.directory, kLockFileName, &info, AT_SYMLINK_NOFOLLOW) != 0) return "nobody";
  return UserName(info.st_uid);
}

// Why a user could make no run that takes the place's lock and replaces
// this run's file, or nothing when one could: such a run makes files in
// the directory and replaces that file. Only such a run's lock is one
// to wait for: runs of others touch nothing of this run's (their
// temporaries and this run's are used through their own descriptors).
std::string WhyNoRunOf(const LockPlace& place, const LockRules& rules, uid_t user) {
  struct stat directory{};
  if (fstat(place.directory, &directory) != 0) return {};
  if ((AccessOf(user, directory, ReadAccessAcl(place.directory)) & kWriteAndSearch) != kWriteAndSearch) {
    return UserName(user) + " may not write " + place.shown;
  }
  if (rules.replaced != nullptr && !MayWrite(*rules.replaced, user)) return UserName(user) + " may not write " + rules.what;
  return {};
}

// On a run as root: whether what stands under the lock's name, seen as
// info through a descriptor of it, is no run's lock. Such a file or link
// is removed by its name, and only while that name is still it (a link is
// removed itself, never followed); kRemoved then, or when the name changed
// meanwhile, so the run starts over. 0: it may be a run's lock; kUnusable
// when it cannot be removed.
int RemoveIfNoRuns(const LockPlace& place, const LockRules& rules, const struct stat& info, Problem* unusable) {
  if (geteuid() != 0 || info.st_uid == 0 || S_ISDIR(info.st_mode)) return 0;
  const std::string why = WhyNoRunOf(place, rules, info.st_uid);
  if (why.empty()) return 0;
  struct stat now{};
  if (fstatat(place.directory, kLockFileName, &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameInode(now, info)) return kRemoved;
  if (unlinkat(place.directory, kLockFileName, 0) != 0) {
    if (errno == ENOENT) return kRemoved;
    return Unusable(place, ErrorMessage(errno, true), "is no run's (" + why + ") and cannot be removed: remove it", unusable);
  }
  if (rules.onRemoved) {
    rules.onRemoved("removed " + LockPath(place) + (S_ISLNK(info.st_mode) ? ", a symbolic link" : ", a lock file") + " of " +
                    UserName(info.st_uid) + ": " + why + ", so it is no run's lock");
  }
  return kRemoved;
}

// What stands under the lock's name when it cannot be opened for writing,
// looked at without being followed: kRemoved when it was no run's,
// kUnusable when it could not be removed, else 0.
int RemoveUnopenedIfNoRuns(const LockPlace& place, const LockRules& rules, Problem* unusable) {
  if (geteuid() != 0) return 0;
  const int fd = openat(place.directory, kLockFileName, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat info{};
  const int removed = fstat(fd, &info) == 0 ? RemoveIfNoRuns(place, rules, info, unusable) : 0;
  close(fd);
  return removed;
}

// One try at one directory's lock: the lock file's descriptor, kHeld when
// another run holds it, kRemoved when a lock file was removed as no run's,
// kUnusable (why in *unusable) when the lock file cannot be used.
int TryPlace(const LockPlace& place, const LockRules& rules, Problem* unusable) {
  for (;;) {
    // Made here, it is removed again when it cannot be used: a lock file is
    // present only while a run holds it.
    int fd = openat(place.directory, kLockFileName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool made = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
      fd = openat(place.directory, kLockFileName, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) continue;  // its holder just removed it
    }
    const auto giveUp = [&](const char* message, const std::string& why) {
      close(fd);
      if (made) unlinkat(place.directory, kLockFileName, 0);
      return Unusable(place, message, why, unusable);
    };
    if (fd < 0) {
      const int error = errno;
      if (const int removed = RemoveUnopenedIfNoRuns(place, rules, unusable); removed != 0) return removed;
      // A link is never followed: it is refused as what it is, with its owner.
      if (error == ELOOP) {
        return Unusable(place, "Path/File access error", "is a symbolic link of " + OwnerOf(place) + ": remove it when no run is going on",
                        unusable);
      }
      return Unusable(place, ErrorMessage(error, true),
                      error == EACCES || error == EPERM
                          ? "belongs to " + OwnerOf(place) + " and cannot be opened for writing by this run: run as that user, or remove it when no run is going on"
                          : "cannot be opened for writing (a directory under its name?)",
                      unusable);
    }
    // Looked at once: its holder may remove it at any moment, and a second
    // look could find it gone where the first did not.
    struct stat info{};
    if (fstat(fd, &info) != 0) return giveUp(ErrorMessage(errno, true), "cannot be looked at");
    if (S_ISREG(info.st_mode) && info.st_nlink == 0) {
      close(fd);  // its holder removed it between our open and now: start over
      continue;
    }
    // Before its lock is tried: a planted file may be locked by its owner.
    if (const int removed = made ? 0 : RemoveIfNoRuns(place, rules, info, unusable); removed != 0) {
      close(fd);
      return removed;
    }
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1) {
      return giveUp("Path/File access error", "is not a plain file of one name: remove it when no run is going on");
    }
    if (info.st_uid == geteuid()) {
      // Nobody else may open it, whatever the directory's default ACL says.
      fremovexattr(fd, kAccessAclAttribute);
      fchmod(fd, 0600);
    }
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
      const int error = errno;
      if (error != EAGAIN && error != EACCES) return giveUp(ErrorMessage(error, true), "cannot be locked");
      close(fd);
      return kHeld;
    }
    struct stat now{};
    if (fstatat(place.directory, kLockFileName, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameInode(now, info)) return fd;
    close(fd);  // its holder removed it before we had it: start over
  }
}

}  // namespace

int LockWaitSeconds() {
  const char* text = std::getenv("YARCHRN_LOCK_WAIT");
  if (text == nullptr || *text == '\0') return kLockWaitSeconds;
  const long seconds = std::strtol(text, nullptr, 10);
  return seconds < 0 ? 0 : static_cast<int>(std::min(seconds, 86400L));
}

DirectoryLock::DirectoryLock(std::vector<LockPlace> places) {
  std::vector<std::pair<std::pair<dev_t, ino_t>, LockPlace>> sorted;
  for (LockPlace& place : places) {
    struct stat info{};
    if (fstat(place.directory, &info) != 0) continue;
    const std::pair<dev_t, ino_t> id{info.st_dev, info.st_ino};
    if (std::any_of(sorted.begin(), sorted.end(), [&](const auto& entry) { return entry.first == id; })) continue;
    place.directory = fcntl(place.directory, F_DUPFD_CLOEXEC, 0);
    if (place.directory < 0) {
      // Told by Take, which then holds nothing.
      if (unusable_.Ok()) unusable_ = Problem{ErrorMessage(errno, false), place.shown, "while locking the directory"};
      continue;
    }
    sorted.emplace_back(id, std::move(place));
  }
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& entry : sorted) places_.push_back(std::move(entry.second));
}

DirectoryLock::~DirectoryLock() {
  Release();
  for (const LockPlace& place : places_) close(place.directory);
}

LockTaken DirectoryLock::Take(const LockRules& rules, int seconds) {
  const long long deadline = MonotonicMs() + 1000LL * seconds;
  bool told = false;
  if (!unusable_.Ok()) return LockTaken::Unusable;
  while (held_.size() < places_.size()) {
    const LockPlace& place = places_[held_.size()];
    const int fd = TryPlace(place, rules, &unusable_);
    if (fd >= 0) {
      held_.push_back(fd);
      continue;
    }
    if (fd == kUnusable) {
      Release();
      return LockTaken::Unusable;
    }
    if (fd == kRemoved) {
      Release();
      return LockTaken::StartOver;
    }
    if (MonotonicMs() >= deadline) {
      heldElsewhere_ = place.shown;
      Release();
      return LockTaken::Busy;
    }
    if (!told && rules.onWait) {
      rules.onWait("waiting up to " + std::to_string(seconds) + " s for another run that is " + rules.othersDo + " in " +
                   place.shown + " (it holds " + LockPath(place) + ")");
    }
    told = true;
    if (rules.pause) {
      rules.pause(kTryEveryMs);
    } else {
      poll(nullptr, 0, kTryEveryMs);
    }
  }
  return LockTaken::All;
}

void DirectoryLock::Release() {
  // The name goes first, so that a run waiting on this file finds it gone;
  // but only while it is this file (a root run may have removed it as no
  // run's, and made its own lock file under the name since).
  while (!held_.empty()) {
    const size_t at = held_.size() - 1;
    struct stat named{}, own{};
    if (fstatat(places_[at].directory, kLockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(held_[at], &own) == 0 &&
        SameInode(named, own)) {
      unlinkat(places_[at].directory, kLockFileName, 0);
    }
    close(held_[at]);
    held_.pop_back();
  }
}

}  // namespace yarchrn
