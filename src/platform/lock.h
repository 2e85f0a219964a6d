// The lock that makes runs which write in the same directories take turns:
// one lock file per directory, ".yarchrn.lock", present only while a run
// holds it. Its lock is an open-file-description write lock, which only a
// process that can open the file for writing can take, and the file is the
// runner's alone (0600): a user who cannot write the news cannot hold up a
// run by locking a directory that anyone may open.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace yarchrn {

inline constexpr char kLockFileName[] = ".yarchrn.lock";

// How long a run waits for another before it gives up, unless
// $YARCHRN_LOCK_WAIT gives other seconds.
inline constexpr int kLockWaitSeconds = 120;
int LockWaitSeconds();

struct LockPlace {
  int directory;      // a descriptor of the directory (O_PATH will do); the lock keeps its own
  std::string shown;  // the directory as a report names it
};

struct LockRules {
  // Whether a user who owns a lock file found there may hold the lock: one
  // who may write what the run writes. Asked on a run as root only.
  std::function<bool(uid_t)> mayHold;
  // Told once, when another run holds a lock and this one has to wait.
  std::function<void(const std::string& note)> onWait;
};

class DirectoryLock {
 public:
  // Locks nothing yet. Directories that are one (by device and inode) are
  // locked once; all in device and inode order, so that two runs never wait
  // for each other in a ring.
  explicit DirectoryLock(std::vector<LockPlace> places);
  ~DirectoryLock();  // Release()
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Takes every lock, trying at short intervals for at most seconds (0:
  // once). False, holding nothing, when another run still holds one then.
  // A lock file that cannot be used is fatal, saying whose it is.
  bool Take(const LockRules& rules, int seconds);
  // Removes each lock file, then lets go of its lock. Safe to repeat.
  void Release();
  // After a Take that failed: the directory another run held, as shown.
  const std::string& HeldElsewhere() const { return heldElsewhere_; }

 private:
  std::vector<LockPlace> places_;
  std::vector<int> held_;  // lock file descriptors, in places_ order
  std::string heldElsewhere_;
};

}  // namespace yarchrn
