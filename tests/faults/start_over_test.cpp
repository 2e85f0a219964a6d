// The one replacement under the lock, run by every program that replaces a
// file: the install, yarchrn-news keep, drop, --archive and feed --output,
// and yarchrn-view --output. A name that leads elsewhere once the lock is
// had (swapped by the fault library before a lock is taken) is locked and
// replaced where it leads; one that keeps leading elsewhere stops the run
// at the limit with nothing changed. Reports name the file by its kind; the
// viewer waits for a run that holds its directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "harness.h"
#include "support/temp_dir.h"
#include "support/throwaway_users.h"

namespace yarchrn::faults {
namespace {

struct Caller {
  const char* name;
  std::string program;
  std::string target;  // the file name the run replaces, in the directories a to d
  // The command line, given the news file and the target as they stand in a.
  std::vector<std::string> (*args)(const fs::path& news, const fs::path& target);
  int refusedStatus;
};

const Caller kCallers[] = {
    {"yarchrn", YARCHRN_BINARY, "NEWS",
     [](const fs::path& news, const fs::path&) { return std::vector<std::string>{"-Cbbs.cfg", "-Fnews.txt", "-N" + news.string()}; }, 255},
    {"keep", YARCHRN_NEWS_BINARY, "NEWS",
     [](const fs::path& news, const fs::path&) { return std::vector<std::string>{"keep", "1", news.string()}; }, 1},
    {"drop", YARCHRN_NEWS_BINARY, "NEWS",
     [](const fs::path& news, const fs::path&) { return std::vector<std::string>{"drop", "1", news.string()}; }, 1},
    {"--archive", YARCHRN_NEWS_BINARY, "NEWS.OLD",
     [](const fs::path& news, const fs::path& archive) {
       return std::vector<std::string>{"keep", "1", "--archive", archive.string(), news.string()};
     }, 1},
    {"feed --output", YARCHRN_NEWS_BINARY, "feed.xml",
     [](const fs::path& news, const fs::path& feed) { return std::vector<std::string>{"feed", "--output", feed.string(), news.string()}; }, 1},
    {"yarchrn-view --output", YARCHRN_VIEW_BINARY, "out.ans",
     [](const fs::path& news, const fs::path& out) {
       return std::vector<std::string>{"--to", "ansi", "--output", out.string(), news.string()};
     }, 1},
};

class StartOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTempDir("start-over");
    work_ = root_ / "work";
    fs::create_directories(work_);
    // A news file of two blocks, as the install made it.
    WriteBytes(work_ / "bbs.cfg", ConfigText("Start Board", (work_ / "NEWS").string()));
    for (const char* night : {"First night\r\n", "Second night\r\n"}) {
      WriteBytes(work_ / "news.txt", night);
      ASSERT_EQ(RunProgram(Launch{.dir = work_, .args = {"-Cbbs.cfg", "-Fnews.txt"}}).status, 0);
    }
    news_ = ReadBytes(work_ / "NEWS");
    fs::remove(work_ / "NEWS");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Directories a to d, each with the news file and the caller's target.
  void Fresh(const Caller& caller) {
    for (const char* dir : {"a", "b", "c", "d"}) {
      fs::remove_all(root_ / dir);
      fs::create_directories(root_ / dir);
      WriteBytes(root_ / dir / "NEWS", news_);
      if (caller.target != "NEWS") WriteBytes(root_ / dir / caller.target, "old " + caller.target);
    }
  }
  std::string Before(const Caller& caller) const { return caller.target == "NEWS" ? news_ : "old " + caller.target; }
  Outcome Run(const Caller& caller, std::vector<std::pair<std::string, std::string>> env) {
    env.push_back({"YARCHRN_LOCK_WAIT", "5"});
    return RunProgram(Launch{.program = caller.program,
                             .dir = work_,
                             .args = caller.args(root_ / "a" / "NEWS", root_ / "a" / caller.target),
                             .env = std::move(env),
                             .inject = true});
  }
  // Nothing but the files the test made, in every directory.
  void ExpectNoTemporaries(const Caller& caller) {
    for (const char* dir : {"a", "b", "c", "d"}) {
      for (const std::string& entry : Entries(root_ / dir)) {
        EXPECT_TRUE(entry == "NEWS" || entry == caller.target) << dir << "/" << entry;
      }
    }
    for (const std::string& entry : Entries(work_)) {
      EXPECT_TRUE(entry == "bbs.cfg" || entry == "news.txt") << "work/" << entry;
    }
  }

  fs::path root_, work_;
  std::string news_;
};

// Before each lock the run takes, the target's name is swapped for a link
// to another directory: the run starts over there, replaces the file the
// name leads to, and nothing else.
TEST_F(StartOverTest, ANameThatLeadsElsewhereOnceLockedIsReplacedWhereItLeads) {
  for (const Caller& caller : kCallers) {
    SCOPED_TRACE(caller.name);
    Fresh(caller);
    const fs::path report = root_ / "report";
    fs::remove(report);
    const Outcome clean = Run(caller, {{"YARCHRN_FAULT_REPORT", report.string()}});
    ASSERT_EQ(clean.status, 0) << clean.err;
    long locks = 0;
    {
      std::ifstream in(report);
      std::string kind, op;
      long n = 0;
      while (in >> kind >> op >> n) {
        if (kind == "count" && op == "fcntl") locks = n;
      }
    }
    ASSERT_GT(locks, 0);
    for (long at = 1; at <= locks; ++at) {
      SCOPED_TRACE("swapped before lock " + std::to_string(at));
      Fresh(caller);
      const Outcome outcome = Run(caller, {{"YARCHRN_SWAP_OP", "fcntl"},
                                           {"YARCHRN_SWAP_AT", std::to_string(at)},
                                           {"YARCHRN_SWAP_NAME", (root_ / "a" / caller.target).string()},
                                           {"YARCHRN_SWAP_LINK", (root_ / "b" / caller.target).string()}});
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_TRUE(fs::is_symlink(root_ / "a" / caller.target));
      EXPECT_NE(ReadBytes(root_ / "b" / caller.target), Before(caller)) << "the file the name leads to was not replaced";
      EXPECT_EQ(ReadBytes(root_ / "c" / caller.target), Before(caller));
      ExpectNoTemporaries(caller);
    }
  }
}

// Swapped before every lock, to one directory after another: the run stops
// at the limit of starts with nothing changed, as the install does.
TEST_F(StartOverTest, ANameThatKeepsLeadingElsewhereStopsTheRunWithNothingChanged) {
  for (const Caller& caller : kCallers) {
    SCOPED_TRACE(caller.name);
    Fresh(caller);
    const std::string links = (root_ / "b" / caller.target).string() + ":" + (root_ / "c" / caller.target).string() + ":" +
                              (root_ / "d" / caller.target).string();
    const Outcome outcome = Run(caller, {{"YARCHRN_SWAP_OP", "fcntl"},
                                         {"YARCHRN_SWAP_AT", "1"},
                                         {"YARCHRN_SWAP_EVERY", "1"},
                                         {"YARCHRN_SWAP_NAME", (root_ / "a" / caller.target).string()},
                                         {"YARCHRN_SWAP_LINK", links}});
    EXPECT_EQ(outcome.status, caller.refusedStatus) << outcome.err;
    EXPECT_NE(outcome.err.find("kept leading to other directories"), std::string::npos) << outcome.err;
    for (const char* dir : {"b", "c", "d"}) EXPECT_EQ(ReadBytes(root_ / dir / caller.target), Before(caller)) << dir;
    if (caller.target != "NEWS") {
      EXPECT_EQ(ReadBytes(root_ / "a" / "NEWS"), news_);
    }
    ExpectNoTemporaries(caller);
  }
}

// A root-owned file that only an ACL entry lets the user write: replaced by
// the user's run it would be the user's, and root would lose its access.
// The refusal names the file by its kind, never as the news file.
TEST_F(StartOverTest, ARefusalNamesTheFileByItsKind) {
  Users* users = nullptr;
  if (const std::string why = WhyNoThrowawayUsers(&users, "to run as another user over root's file"); !why.empty()) {
    GTEST_SKIP() << why;
  }
  struct Case {
    const char* kind;  // how the refusal names the file
    std::string program;
    std::string target;
    std::vector<std::string> (*args)(const fs::path& news, const fs::path& target);
  };
  const Case cases[] = {
      {"the feed", YARCHRN_NEWS_BINARY, "feed.xml", kCallers[4].args},
      {"the archive", YARCHRN_NEWS_BINARY, "NEWS.OLD", kCallers[3].args},
      {"the output", YARCHRN_VIEW_BINARY, "out.ans", kCallers[5].args},
  };
  const User& user = users->stranger;
  const fs::path dir = root_ / "shared";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteBytes(dir / "NEWS", news_);
    WriteBytes(dir / c.target, "root's");
    Own(dir, user);
    Own(dir / "NEWS", user);
    ASSERT_EQ(chmod((dir / c.target).c_str(), 0600), 0);
    ASSERT_EQ(std::system(("setfacl -m u:" + user.name + ":rw " + (dir / c.target).string()).c_str()), 0);
    fs::permissions(root_, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    // Without faketime, whose shared memory is root's.
    const Outcome outcome = RunProgram(Launch{.program = c.program,
                                              .dir = dir,
                                              .args = c.args(dir / "NEWS", dir / c.target),
                                              .env = {{"LD_PRELOAD", ""}},
                                              .errFile = root_ / "user.err",
                                              .asUser = As(user)});
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_NE(outcome.err.find(std::string(c.kind) + " belongs to root"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("the news file belongs"), std::string::npos) << outcome.err;
    EXPECT_EQ(ReadBytes(dir / c.target), "root's");
    EXPECT_EQ(ReadBytes(dir / "NEWS"), news_);
  }
}

// Another run holds the output's directory: the viewer says it waits, and
// writes once the lock file is gone and its lock let go.
TEST_F(StartOverTest, TheViewerWaitsForARunThatHoldsItsDirectory) {
  const fs::path dir = root_ / "site";
  fs::create_directories(dir);
  WriteBytes(dir / "NEWS", news_);
  const fs::path lockFile = dir / ".yarchrn.lock";
  const int held = open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  struct flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);
  const fs::path err = root_ / "view.err";
  Child view(Launch{.program = YARCHRN_VIEW_BINARY,
                    .dir = dir,
                    .args = {"--to", "ansi", "--output", "out.ans", "NEWS"},
                    .env = {{"YARCHRN_LOCK_WAIT", "600"}},
                    .errFile = err});
  // Until it says it waits (it cannot finish before: the lock is held).
  while (ReadIfPresent(err).value_or("").find("waiting up to 600 s") == std::string::npos) {
    ASSERT_FALSE(view.WaitFor(0.05)) << ReadIfPresent(err).value_or("");
  }
  EXPECT_FALSE(fs::exists(dir / "out.ans"));
  // As a holder lets go: the name first, then the lock.
  fs::remove(lockFile);
  close(held);
  const Outcome outcome = view.Wait();
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(fs::exists(dir / "out.ans"));
  EXPECT_FALSE(fs::exists(lockFile));
}

}  // namespace
}  // namespace yarchrn::faults
