// The replacement under the lock. Locks go by the directories the walks
// end in, so that runs that reach one file by different names take turns;
// a name that leads elsewhere once the lock is had is walked, locked and
// checked again there, and a run that cannot settle stops with nothing
// changed.
#include "platform/files/locked_update.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/places.h"
#include "platform/files/posix_io.h"

namespace yarchrn {

namespace {

HoldResult Refusal(size_t target, ReadRefusal refusal, Problem problem) {
  return HoldResult{.end = HoldEnd::Refused, .target = target, .refusal = refusal, .problem = std::move(problem)};
}

// Writes the null device in place: a device cannot be renamed over.
Problem WriteInPlace(const WalkedPath& walked, const FillFile& fill) {
  FileHandle handle(walked.Open(O_WRONLY | O_TRUNC));
  if (handle.Get() < 0) return FailedWriting();
  Problem problem = fill(handle.Get());
  if (problem.Ok() && !handle.Close()) problem = FailedWriting();
  return problem;
}

bool InPlace(const UpdateTarget& target, const WalkedPath& walked) {
  return target.nullDeviceInPlace && walked.Exists() && IsNullDevice(walked.Info());
}

}  // namespace

LockedUpdate::LockedUpdate(UpdatePolicy policy) : policy_(std::move(policy)) {}

LockedUpdate::~LockedUpdate() { Release(); }

void LockedUpdate::Release() { lock_.reset(); }

HoldResult LockedUpdate::Walk(std::vector<ReadFile>* walks) const {
  walks->clear();
  for (size_t i = 0; i < policy_.targets.size(); ++i) {
    const UpdateTarget& target = policy_.targets[i];
    ReadFile file;
    if (Problem problem = FindTarget(target.name, &file.walked); !problem.Ok()) {
      return Refusal(i, ReadRefusal::Walk, std::move(problem));
    }
    const WalkedPath& walked = file.walked;
    const auto refused = [&](ReadRefusal refusal, std::string reason) {
      return Refusal(i, refusal, {"Path/File access error", walked.Path(), std::move(reason)});
    };
    // Whoever chose the name first: what a chooser may not do is told as that.
    if (target.choosers != nullptr) {
      if (Problem problem = ChoiceProblem(*target.choosers, walked, target.use); !problem.Ok()) {
        return Refusal(i, ReadRefusal::None, std::move(problem));
      }
    }
    if (!walked.Exists() && target.mustExist) {
      return Refusal(i, ReadRefusal::Missing, {"File not found", walked.Path(), "no such file (check its name)"});
    }
    if (walked.Exists() && S_ISDIR(walked.Info().st_mode)) {
      return refused(ReadRefusal::Directory, "a directory, where a file must be named");
    }
    if (walked.Exists() && !S_ISREG(walked.Info().st_mode) && !InPlace(target, walked)) {
      return refused(ReadRefusal::NotAFile, target.nullDeviceInPlace
                                                ? "a device, FIFO or socket: of the devices only the null device is written; name a plain file"
                                                : "a device, FIFO or socket: name a plain file");
    }
    if (policy_.check) {
      if (Problem problem = policy_.check(i, walked); !problem.Ok()) return Refusal(i, ReadRefusal::None, std::move(problem));
    }
    if (Problem problem = ReplaceProblem(walked, target.what); !problem.Ok()) {
      return Refusal(i, ReadRefusal::None, std::move(problem));
    }
    walks->push_back(std::move(file));
  }
  return {};
}

std::vector<LockPlace> LockedUpdate::Places() const {
  std::vector<LockPlace> places = policy_.alsoLock;
  for (size_t i = 0; i < held_.size(); ++i) {
    // The null device is written in place: nothing is made beside it.
    if (!InPlace(policy_.targets[i], held_[i].walked)) {
      places.push_back({held_[i].walked.Directory(), held_[i].walked.DirectoryPath()});
    }
  }
  return places;
}

HoldResult LockedUpdate::Hold() {
  Release();
  if (HoldResult walked = Walk(&held_); !walked.Held()) return walked;
  const LockRules rules{.replaced = &held_[0].walked,
                        .what = policy_.targets[0].what,
                        .othersDo = policy_.othersDo,
                        .onWait = policy_.onWait,
                        .onRemoved = policy_.onRemoved,
                        .pause = policy_.pause};
  for (int start = 1;; ++start) {
    lock_.emplace(Places());
    const LockTaken taken = lock_->Take(rules, policy_.waitSeconds);
    if (taken == LockTaken::Busy) {
      HoldResult busy{.end = HoldEnd::Busy, .busy = lock_->HeldElsewhere()};
      Release();
      return busy;
    }
    if (taken == LockTaken::Unusable) {
      HoldResult unusable{.end = HoldEnd::Unusable, .problem = lock_->Unusable()};
      Release();
      return unusable;
    }
    bool same = false;
    if (taken == LockTaken::All) {
      std::vector<ReadFile> again;
      if (HoldResult walked = Walk(&again); !walked.Held()) {
        Release();
        return walked;
      }
      same = true;
      for (size_t i = 0; i < again.size(); ++i) {
        same = same && SameInode(again[i].walked.DirectoryInfo(), held_[i].walked.DirectoryInfo());
      }
      held_ = std::move(again);
      if (same) break;
    }
    Release();
    if (start == kMostLockStarts) return HoldResult{.end = taken == LockTaken::All ? HoldEnd::KeptMoving : HoldEnd::KeptPlanted};
  }
  for (const LockPlace& place : Places()) RemoveStaleTemporaries(place.directory);
  // Each old file opened here, under the lock, once.
  for (size_t i = 0; i < held_.size(); ++i) {
    if (!held_[i].walked.Exists() || InPlace(policy_.targets[i], held_[i].walked)) continue;
    ReadFile opened = OpenToRead(std::move(held_[i].walked));
    held_[i] = std::move(opened);
    if (!held_[i].Ok()) {
      const ReadRefusal refusal = held_[i].refusal;
      Problem problem = held_[i].problem;
      Release();
      return Refusal(i, refusal, std::move(problem));
    }
  }
  return {};
}

std::string LockedUpdate::SameFileRefusal(size_t target, const struct stat& source, const std::string& sourceWhat) const {
  if (held_[target].fd.Get() < 0 || !SameInode(held_[target].info, source)) return {};
  return policy_.targets[target].what + " " + held_[target].walked.Path() + " is " + sourceWhat + " itself; name another file";
}

Problem LockedUpdate::Commit(size_t target, const FillFile& fill) {
  const UpdateTarget& wanted = policy_.targets[target];
  const ReadFile& file = held_[target];
  const WalkedPath& walked = file.walked;
  Problem problem;
  if (InPlace(wanted, walked)) {
    problem = WriteInPlace(walked, fill);
  } else {
    if (file.Exists() && file.info.st_nlink > 1 && policy_.onNote) {
      policy_.onNote(wanted.what + " " + walked.Path() + " has " + std::to_string(file.info.st_nlink - 1) +
                     " other name(s) (hard links), which keep " + wanted.oldContent + ": only " + walked.Path() +
                     " is replaced (a symbolic link would give every name the new content)");
    }
    int metadata = file.fd.Get();
    if (metadata < 0 && wanted.newTakesFrom) metadata = held_[*wanted.newTakesFrom].fd.Get();
    problem = ReplaceFile(ReplaceTarget{walked.Directory(), walked.Name(), walked.Path(), metadata}, fill);
  }
  if (!problem.Ok() && problem.file.empty()) problem.file = walked.Path();
  return problem;
}

}  // namespace yarchrn
