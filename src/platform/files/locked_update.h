// The one way a file is replaced: under the lock, as a lock file API has
// it (hold, fill, commit, roll back). Hold walks every target, locks the
// directories they stand in and the others named, walks again, and starts
// over by one rule and one limit (kMostLockStarts) when a name led elsewhere
// meanwhile or a lock file was removed as no run's; it then removes the
// runner's stale temporaries in the locked directories and opens each
// target's old file, under the lock, once. Commit replaces one target with
// what a fill writes (replace.h: a fresh file beside it, the old metadata,
// flushed, renamed, the directory flushed). Every walk checks the targets
// as the install does (places.h, ChoiceProblem) and words each refusal by
// the words the caller gives the target. Nothing here ends the run or
// draws: each outcome comes back, and the caller words it and decides. The
// lock goes with the object (or Release).
#pragma once
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/config_file.h"
#include "platform/files/lock.h"
#include "platform/files/open_to_read.h"
#include "platform/run/problem.h"
#include "platform/files/replace.h"

namespace yarchrn {

struct UpdateTarget {
  std::string name;  // a Linux path, or a DOS name as the install takes it (names.h)
  // How the caller's reports name the file ("the news file", "the
  // archive"), and what its other names (hard links) keep when it is
  // replaced ("the old news").
  std::string what = "the file";
  std::string oldContent = "what it held";
  // Who chose the name besides root, and what the run does with the file
  // (config_file.h); none: the runner's own choice.
  const NameChoosers* choosers = nullptr;
  unsigned use = kReadsIt | kWritesIt;
  bool mustExist = false;          // nothing under the name is refused
  bool nullDeviceInPlace = false;  // the null device is written in place
  // A target made new takes the owner, group, mode, ACL and attributes of
  // this other target's old file (an archive those of the file it keeps
  // entries of), else the runner's with the umask.
  std::optional<size_t> newTakesFrom = {};
};

struct UpdatePolicy {
  std::vector<UpdateTarget> targets = {};  // the first is the file a lock of another user must let the runner write (lock.h)
  std::vector<LockPlace> alsoLock = {};  // more directories the run writes in
  int waitSeconds = kLockWaitSeconds;
  std::string othersDo = "writing";  // what a run that holds a lock does, in the wait's note (LockRules)
  // The caller's own check of a target, at every walk; a problem refuses.
  std::function<Problem(size_t target, const WalkedPath& walked)> check = {};
  std::function<void(const std::string& note)> onWait = {};     // another run holds a lock: this one waits
  std::function<void(const std::string& note)> onRemoved = {};  // a lock file removed as no run's
  std::function<void(const std::string& note)> onNote = {};     // a target with other names (hard links)
  std::function<void(int ms)> pause = {};  // between two tries at a held lock (LockRules)
};

enum class HoldEnd {
  Held,
  Refused,      // a target may not be replaced (problem, refusal)
  Busy,         // another run still held a lock when the time was up (busy)
  Unusable,     // a lock file cannot be used (problem: the system's message, the lock file, why)
  KeptMoving,   // a name led to another directory at every start
  KeptPlanted,  // lock files that no run could hold kept appearing
};

struct [[nodiscard]] HoldResult {
  HoldEnd end = HoldEnd::Held;
  size_t target = 0;        // Refused: which target
  ReadRefusal refusal = ReadRefusal::None;  // Refused as a file of the wrong kind: which kind; else None
  Problem problem = {};     // Refused, Unusable: the system's message, the file, why
  std::string busy = {};    // Busy: the directory another run held, as shown

  bool Held() const { return end == HoldEnd::Held; }
};

class LockedUpdate {
 public:
  explicit LockedUpdate(UpdatePolicy policy);
  ~LockedUpdate();
  LockedUpdate(const LockedUpdate&) = delete;
  LockedUpdate& operator=(const LockedUpdate&) = delete;

  // Holds every lock, or nothing (see the top).
  HoldResult Hold();
  // The target as last walked.
  const WalkedPath& Walked(size_t target) const { return held_[target].walked; }
  // Its old file, opened under the lock for reading: -1 when none (or the
  // null device).
  int Old(size_t target) const { return held_[target].fd.Get(); }
  const struct stat& OldInfo(size_t target) const { return held_[target].info; }
  // Replaces the target with what fill writes, tells onNote once when its
  // old file has other names, and keeps holding the lock. The system's
  // message when it fails; the target is then as it was.
  [[nodiscard]] Problem Commit(size_t target, const FillFile& fill);
  // The one check that a target is not the file the run makes it from,
  // by device and inode whichever names and links lead to either: the
  // refusal's words ("the feed F is the news file itself; name another
  // file") when its old file is that file, else empty. Asked after Hold,
  // before anything is written.
  std::string SameFileRefusal(size_t target, const struct stat& source, const std::string& sourceWhat) const;
  // Lets go of the lock; safe to repeat.
  void Release();

 private:
  HoldResult Walk(std::vector<ReadFile>* walks) const;
  std::vector<LockPlace> Places() const;
  UpdatePolicy policy_;
  std::vector<ReadFile> held_;
  std::optional<DirectoryLock> lock_;
};

}  // namespace yarchrn
