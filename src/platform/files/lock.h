// The lock that makes runs which write in the same directories take turns:
// one lock file per directory, ".yarchrn.lock", present only while a run
// holds it. Its lock is an open-file-description write lock, which only a
// process that can open the file for writing can take, and the file is the
// runner's alone (0600): a user who cannot write the file a run replaces
// cannot hold up a run by locking a directory that anyone may open. A root
// run takes no lock file for a run's that no run could have made (see
// LockRules). Nothing here ends the run or draws: a lock file that cannot
// be used comes back as a problem, and the wait goes through the caller's
// pause.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/run/problem.h"

namespace yarchrn {

inline constexpr char kLockFileName[] = ".yarchrn.lock";

// How long a run waits for another before it gives up, unless
// $YARCHRN_LOCK_WAIT gives other seconds.
inline constexpr int kLockWaitSeconds = 120;
int LockWaitSeconds();

// How often a run starts over on the lock: when the replaced file's name led
// elsewhere once the lock was had, or a lock file was removed as no run's.
inline constexpr int kMostLockStarts = 5;

class WalkedPath;

struct LockPlace {
  int directory;      // a descriptor of the directory (O_PATH will do); the lock keeps its own
  std::string shown;  // the directory as a report names it
};

struct LockRules {
  // The file the run replaces. On a run as root, a
  // lock file (or a link under its name) of another user who could make no
  // run that takes it and replaces this file is no run's lock, held or not:
  // one who may not write the directory it stands in, or may not write the
  // file.
  // Take removes it and starts over.
  const WalkedPath* replaced = nullptr;
  std::string what = "the file";  // how reports name that file (the caller's words)
  std::string othersDo = "writing";  // what the run that holds a lock does, in the wait's note (the caller's words)
  // Told once, when another run holds a lock and this one has to wait.
  std::function<void(const std::string& note)> onWait = {};
  // Told of each lock file removed as no run's, in one line naming it and
  // its owner.
  std::function<void(const std::string& note)> onRemoved = {};
  // Waits ms between two tries while another run holds a lock (the program
  // keeps its screen and its signals there); none: a plain wait.
  std::function<void(int ms)> pause = {};
};

enum class [[nodiscard]] LockTaken {
  All,        // every lock is held
  Busy,       // another run still held one when the time was up
  StartOver,  // a lock file was no run's and is gone: take them again
  Unusable,   // a lock file cannot be used, or a directory not held (Unusable() says why)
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
  // once). Holds nothing unless all were taken.
  LockTaken Take(const LockRules& rules, int seconds);
  // Removes each lock file while its name is still the one held, then lets
  // go of its lock. Safe to repeat.
  void Release();
  // After a Take that failed: the directory another run held, as shown.
  const std::string& HeldElsewhere() const { return heldElsewhere_; }
  // After a Take that came to Unusable: the system's message, the lock file
  // (or the directory), and why ("the lock file belongs to ...: run as that
  // user, or remove it when no run is going on").
  const Problem& Unusable() const { return unusable_; }

 private:
  std::vector<LockPlace> places_;
  std::vector<int> held_;  // lock file descriptors, in places_ order
  std::string heldElsewhere_;
  Problem unusable_;
};

}  // namespace yarchrn
