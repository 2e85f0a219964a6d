// A run that finds another run storing news in its directories says so,
// waits a bounded time and gives up with the old news kept; what the sysop
// typed is kept where -F takes it. A lock let go in time is taken, and the
// lock file goes with its last holder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "harness.h"
#include "pty_session.h"
#include "support/temp_dir.h"

namespace yarchrn::faults {
namespace {

const std::string kOldNews = "@X0FOld news of the board\r\n";

// Holds a directory's lock as a run holds it, from this process.
class HeldLock {
 public:
  explicit HeldLock(const fs::path& dir) : path_(dir / ".yarchrn.lock") {
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd_ < 0 || fcntl(fd_, F_OFD_SETLK, &lock) != 0) throw std::runtime_error("cannot hold " + path_.string());
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  void Release() {
    if (fd_ < 0) return;
    unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
  }

 private:
  fs::path path_;
  int fd_ = -1;
};

class LockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTempDir("lock");
    work_ = root_ / "work";
    board_ = root_ / "board";
    fs::create_directories(work_);
    fs::create_directories(board_);
    WriteBytes(board_ / "NEWS", kOldNews);
    WriteBytes(work_ / "bbs.cfg", ConfigText("Locked Board", (board_ / "NEWS").string()));
    WriteBytes(work_ / "news.txt", "Tonight's news\r\n");
  }
  void TearDown() override {
    if (!root_.empty()) RemoveTempDir(root_);
    fs::remove(root_.string() + ".err");
  }

  Launch For(std::vector<std::string> args, int waitSeconds) {
    Launch launch;
    launch.dir = work_;
    launch.args = std::move(args);
    launch.env = {{"YARCHRN_LOCK_WAIT", std::to_string(waitSeconds)}};
    launch.errFile = root_.string() + ".err";
    launch.timeoutSeconds = 30;
    return launch;
  }

  fs::path root_, work_, board_;
};

TEST_F(LockTest, ALockHeldTooLongIsSaidAndGivenUpWithTheOldNewsKept) {
  for (const fs::path* held : {&work_, &board_}) {
    SCOPED_TRACE(held->string());
    HeldLock lock(*held);
    const auto begin = std::chrono::steady_clock::now();
    const Outcome outcome = RunProgram(For({"-Cbbs.cfg", "-Fnews.txt"}, 1));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_EQ(outcome.status, 255) << outcome.err;
    EXPECT_NE(outcome.err.find("another run is storing news in " + held->string() + " now"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("another run that is storing news in " + held->string()), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("after 1 s; the old news is kept"), std::string::npos) << outcome.err;
    EXPECT_TRUE(FileHolds(board_ / "NEWS", kOldNews));
    EXPECT_TRUE(fs::exists(*held / ".yarchrn.lock")) << "the holder's lock file was taken away";
    EXPECT_EQ(Entries(work_).size(), held == &work_ ? 3u : 2u) << "the run left files behind";
    std::cout << "gave up after " << seconds << " s of a stated 1 s wait\n";
  }
}

TEST_F(LockTest, ALockLetGoInTimeIsTakenAndTheLockFilesGoWithTheRun) {
  HeldLock lock(board_);
  Child child(For({"-Cbbs.cfg", "-Fnews.txt"}, 30));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(child.WaitFor(0)) << "the run did not wait";
  lock.Release();
  const Outcome outcome = child.Wait();
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.err.find("waiting up to 30 s"), std::string::npos) << outcome.err;
  EXPECT_NE(ReadBytes(board_ / "NEWS").find("Tonight's news"), std::string::npos);
  EXPECT_EQ(Entries(board_), (std::vector<std::string>{"NEWS"}));
  EXPECT_EQ(Entries(work_), (std::vector<std::string>{"bbs.cfg", "news.txt"}));
}

// A signal ends the wait at once: the terminal comes back, and nothing of
// the run's is left behind.
TEST_F(LockTest, ASignalEndsTheWait) {
  HeldLock lock(board_);
  pty::PtySession session(YARCHRN_BINARY, pty::SessionOptions{.args = {"-Cbbs.cfg", "-Fnews.txt"},
                                                                .env = {"YARCHRN_LOCK_WAIT=60"},
                                                                .cwd = work_.string()});
  ASSERT_TRUE(session.WaitForText("waiting up to 60 s"));
  const auto begin = std::chrono::steady_clock::now();
  session.Signal(SIGTERM);
  const std::optional<int> status = session.WaitForExit(5000);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  ASSERT_TRUE(status.has_value()) << "the wait did not end";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "wait status " << *status;
  EXPECT_TRUE(pty::SameTermios(session.InitialTermios(), session.CurrentTermios()));
  EXPECT_TRUE(FileHolds(board_ / "NEWS", kOldNews));
  EXPECT_EQ(Entries(work_), (std::vector<std::string>{"bbs.cfg", "news.txt"}));
  std::cout << "the wait ended " << seconds << " s after SIGTERM\n";
}

// The sysop typed the news: the run says at once that another run is
// storing, and when it gives up the typed news is in a file that -F takes.
TEST_F(LockTest, TypedNewsIsKeptWhereMinusFTakesItWhenTheLockIsNotHadInTime) {
  HeldLock lock(board_);
  pty::PtySession session(YARCHRN_BINARY, pty::SessionOptions{.args = {"-Cbbs.cfg"},
                                                                .env = {"YARCHRN_LOCK_WAIT=1"},
                                                                .cwd = work_.string()});
  ASSERT_TRUE(session.WaitForText("Title"));
  EXPECT_TRUE(session.WaitForText("another run is storing news"));
  session.WaitForQuiet(100);
  for (const char key : std::string("Spring news\rThe board moves on Friday\x1b")) {
    session.Send(std::string(1, key));
    if (key == '\x1b') session.WaitForQuiet(100);
  }
  ASSERT_TRUE(session.WaitForText("(A)bort, (S)ave, (C)ontinue"));
  session.Send("s\r");
  ASSERT_TRUE(session.WaitForText("Hit any key to return to system", 10000));
  session.Send("x");
  const std::optional<int> status = session.WaitForExit(5000);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 255);
  EXPECT_TRUE(FileHolds(board_ / "NEWS", kOldNews));
  const fs::path kept = work_ / "yarchrn-typed-news.txt";
  ASSERT_TRUE(fs::exists(kept));
  const std::string text = ReadBytes(kept);
  EXPECT_EQ(text.rfind("Spring news\r\nThe board moves on Friday\r\n", 0), 0u) << text;

  lock.Release();
  const Outcome again = RunProgram(For({"-Cbbs.cfg", "-Fyarchrn-typed-news.txt"}, 1));
  EXPECT_EQ(again.status, 0) << again.err;
  const std::string news = ReadBytes(board_ / "NEWS");
  EXPECT_NE(news.find("The board moves on Friday"), std::string::npos);
}

}  // namespace
}  // namespace yarchrn::faults
