// A lock file is taken, then checked to be still the file under its name: a
// holder removes the name before it lets go, so a run that waited on the
// old file finds it gone and starts over on a fresh one. A lock file left
// by a killed run holds no lock and is simply taken.
#include "platform/lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/permissions.h"
#include "platform/posix_io.h"
#include "platform/path_walk.h"
#include "platform/terminal.h"

namespace yarchrn {

namespace {

constexpr int kTryEveryMs = 50;
constexpr int kHeld = -2;

std::string LockPath(const LockPlace& place) { return place.shown == "/" ? std::string("/") + kLockFileName : place.shown + "/" + kLockFileName; }

[[noreturn]] void Unusable(const LockPlace& place, const char* message, const std::string& why) {
  Fatal(message, "DirectoryLock", {LockPath(place), "the lock file " + why});
}

std::string OwnerOf(const LockPlace& place) {
  struct stat info{};
  if (fstatat(place.directory, kLockFileName, &info, AT_SYMLINK_NOFOLLOW) != 0) return "nobody";
  return UserName(info.st_uid);
}

// One try at one directory's lock: the lock file's descriptor, kHeld when
// another run holds it.
int TryPlace(const LockPlace& place, const LockRules& rules) {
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
      Unusable(place, message, why);
    };
    if (fd < 0) {
      const int error = errno;
      // A link is never followed: it is refused as what it is, with its owner.
      if (error == ELOOP) Unusable(place, "Path/File access error", "is a symbolic link of " + OwnerOf(place) + ": remove it when no run is going on");
      Unusable(place, ErrorMessage(error, true),
               error == EACCES || error == EPERM
                   ? "belongs to " + OwnerOf(place) + " and cannot be opened for writing by this run: run as that user, or remove it when no run is going on"
                   : "cannot be opened for writing (a directory under its name?)");
    }
    struct stat info{};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 0) {
      close(fd);  // its holder removed it between our open and now: start over
      continue;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
      giveUp("Path/File access error", "is not a plain file of one name: remove it when no run is going on");
    }
    if (geteuid() == 0 && info.st_uid != 0 && rules.mayHold && !rules.mayHold(info.st_uid)) {
      giveUp("Path/File access error",
             "belongs to " + UserName(info.st_uid) + ", who may not write the news file: remove it, and ask why " +
                 UserName(info.st_uid) + " made it");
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
      if (error != EAGAIN && error != EACCES) giveUp(ErrorMessage(error, true), "cannot be locked");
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
    if (place.directory < 0) Fatal(ErrorMessage(errno, false), "DirectoryLock", {place.shown, "while locking the directory"});
    sorted.emplace_back(id, std::move(place));
  }
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& entry : sorted) places_.push_back(std::move(entry.second));
}

DirectoryLock::~DirectoryLock() {
  Release();
  for (const LockPlace& place : places_) close(place.directory);
}

bool DirectoryLock::Take(const LockRules& rules, int seconds) {
  const long long deadline = MonotonicMs() + 1000LL * seconds;
  bool told = false;
  while (held_.size() < places_.size()) {
    const LockPlace& place = places_[held_.size()];
    const int fd = TryPlace(place, rules);
    if (fd >= 0) {
      held_.push_back(fd);
      continue;
    }
    if (MonotonicMs() >= deadline) {
      heldElsewhere_ = place.shown;
      Release();
      return false;
    }
    if (!told && rules.onWait) {
      rules.onWait("waiting up to " + std::to_string(seconds) + " s for another run that is storing news in " + place.shown +
                   " (it holds " + LockPath(place) + ")");
    }
    told = true;
    PauseUnlessSignalled(kTryEveryMs);
  }
  return true;
}

void DirectoryLock::Release() {
  // The name goes first, so that a run waiting on this file finds it gone.
  while (!held_.empty()) {
    const size_t at = held_.size() - 1;
    unlinkat(places_[at].directory, kLockFileName, 0);
    close(held_[at]);
    held_.pop_back();
  }
}

}  // namespace yarchrn
