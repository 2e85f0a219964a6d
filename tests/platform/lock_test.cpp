// The directory lock's outcomes as its callers get them: a lock file it
// cannot use comes back as its problem, with nothing held and nothing
// removed; a lock another run holds is waited for through the caller's
// pause, and is busy when the time is up.
#include "platform/files/lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_handle.h"
#include "platform/files/locked_update.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

class DirectoryLockTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    here_.Reset(open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  std::vector<LockPlace> Places() const { return {{here_.Get(), dir_.string()}}; }
  std::string LockFile() const { return Path(kLockFileName); }

  FileHandle here_;
};

TEST_F(DirectoryLockTest, ALockFileThatCannotBeUsedComesBackAsItsProblem) {
  struct Case {
    const char* name;
    std::function<void()> plant;
    const char* message;
    const char* reason;  // how the reason starts
  };
  const std::vector<Case> cases = {
      {"a directory", [this] { fs::create_directory(LockFile()); }, "Path/File access error",
       "the lock file cannot be opened for writing (a directory under its name?)"},
      {"a symbolic link", [this] { fs::create_symlink("elsewhere", LockFile()); }, "Path/File access error",
       "the lock file is a symbolic link of "},
      {"a file of two names",
       [this] {
         Write("other", "");
         fs::create_hard_link(Path("other"), LockFile());
       },
       "Path/File access error", "the lock file is not a plain file of one name: remove it when no run is going on"},
  };
  for (const Case& c : cases) {
    Clear();
    c.plant();
    const std::string before = Listing();
    int pauses = 0;
    DirectoryLock lock(Places());
    ASSERT_EQ(lock.Take({.pause = [&pauses](int) { ++pauses; }}, 0), LockTaken::Unusable) << c.name;
    EXPECT_EQ(lock.Unusable().message, c.message) << c.name;
    EXPECT_EQ(lock.Unusable().file, LockFile()) << c.name;
    EXPECT_EQ(lock.Unusable().reason.rfind(c.reason, 0), 0u) << c.name << ": " << lock.Unusable().reason;
    EXPECT_EQ(pauses, 0) << c.name;
    EXPECT_EQ(Listing(), before) << c.name << ": the lock file is left to the sysop";
  }
}

// Through the replacement, the same problem ends the hold, which holds
// nothing then.
TEST_F(DirectoryLockTest, AnUnusableLockFileEndsTheHoldWithItsProblem) {
  fs::create_directory(LockFile());
  LockedUpdate update(UpdatePolicy{.targets = {{.name = Path("out")}}, .waitSeconds = 0});
  const HoldResult held = update.Hold();
  EXPECT_EQ(held.end, HoldEnd::Unusable);
  EXPECT_EQ(held.problem.file, LockFile());
  EXPECT_EQ(held.problem.reason, "the lock file cannot be opened for writing (a directory under its name?)");
  EXPECT_EQ(Listing(), ".yarchrn.lock ");
}

// Another holder (another open file description, as another run has) is
// waited for through the caller's pause, told once; a holder that lets go
// during the wait gives the lock, one that keeps it makes the take busy.
TEST_F(DirectoryLockTest, AHeldLockIsWaitedForThroughThePauseThenTakenOrBusy) {
  for (const bool letGo : {true, false}) {
    std::optional<DirectoryLock> holder(std::in_place, Places());
    ASSERT_EQ(holder->Take({}, 0), LockTaken::All);
    std::vector<std::string> notes;
    int pauses = 0;
    const LockRules rules{.othersDo = "storing news",
                          .onWait = [&notes](const std::string& note) { notes.push_back(note); },
                          .pause = [&](int ms) {
                            ++pauses;
                            if (letGo) holder.reset();
                            poll(nullptr, 0, ms);
                          }};
    DirectoryLock waiting(Places());
    EXPECT_EQ(waiting.Take(rules, 1), letGo ? LockTaken::All : LockTaken::Busy) << letGo;
    EXPECT_GE(pauses, 1) << letGo;
    ASSERT_EQ(notes.size(), 1u) << letGo;
    EXPECT_EQ(notes[0], "waiting up to 1 s for another run that is storing news in " + dir_.string() + " (it holds " + LockFile() + ")");
    if (!letGo) {
      EXPECT_EQ(waiting.HeldElsewhere(), dir_.string());
    }
    waiting.Release();
    holder.reset();
    EXPECT_FALSE(Exists(kLockFileName)) << letGo;
  }
}

}  // namespace
}  // namespace yarchrn
