// The editor in a pseudo-terminal, ended while it waits for a key: by
// SIGTERM, SIGHUP, SIGQUIT, or the terminal closing; and a fatal error on
// the way to saving. Each time the terminal gets its settings back and a
// visible cursor, the process is gone, and the news file and the directory
// are as they were.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <memory>
#include <tuple>

#include "harness.h"
#include "pty_session.h"
#include "support/temp_dir.h"

namespace yarchrn::faults {
namespace {

const char kOldNews[] = "@X0FOld news, still here.\r\n";
const char kConfig[] = "Signal Board\r\nSysop\r\n1\r\n2\r\nNEWS\r\n";

// Where the editor is waiting when the end comes.
struct Moment {
  const char* name;
  const char* keys;      // typed after the title prompt appears
  const char* waitText;  // what the screen shows once they are taken
};

const Moment kMoments[] = {
    {"AtTheTitle", "", "Title"},
    {"InTheGrid", "Spring news\r", "Title"},
    {"InTheMenu", "Spring news\rHello\x1b", "(A)bort, (S)ave, (C)ontinue"},
};

struct Ending {
  const char* name;
  int signal;
  bool hangUp;  // the terminal closes: the kernel sends SIGHUP itself
};

const Ending kEndings[] = {
    {"Sigterm", SIGTERM, false},
    {"Sighup", SIGHUP, false},
    {"Sigquit", SIGQUIT, false},
    {"TerminalClosed", SIGHUP, true},
};

class EditorSignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int test = 0;
    dir_ = MakeTempDir("signal-" + std::to_string(++test));
    WriteBytes(dir_ / "BBS.CFG", kConfig);
    WriteBytes(dir_ / "NEWS", kOldNews);
  }
  void TearDown() override {
    session_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  void Open() {
    session_ = std::make_unique<pty::PtySession>(YARCHRN_BINARY, pty::SessionOptions{.args = {"-CBBS.CFG"},
                                                                                        .cwd = dir_.string()});
    ASSERT_TRUE(session_->WaitForText("Title"));
    ASSERT_TRUE(session_->WaitForQuiet(100));
    // Else the checks of the restored terminal would prove nothing.
    ASSERT_FALSE(pty::SameTermios(session_->InitialTermios(), session_->CurrentTermios())) << "not in raw mode";
  }

  // Types keys one at a time; a lone Esc is told from a sequence by the
  // pause after it.
  void Type(const std::string& keys) {
    for (char key : keys) {
      session_->Send(std::string(1, key));
      if (key == '\x1b') session_->WaitForQuiet(100);
    }
    session_->WaitForQuiet(100);
  }

  void ExpectTerminalRestored() {
    EXPECT_TRUE(pty::SameTermios(session_->InitialTermios(), session_->CurrentTermios()))
        << "the terminal's settings were not put back";
    EXPECT_TRUE(session_->CursorVisible()) << "the cursor was left hidden";
  }

  fs::path dir_;
  std::unique_ptr<pty::PtySession> session_;
};

class EndedWhileWaitingTest : public EditorSignalTest,
                              public ::testing::WithParamInterface<std::tuple<Moment, Ending>> {};

TEST_P(EndedWhileWaitingTest, RestoresTheTerminalAndLeavesNothingBehind) {
  const auto& [moment, ending] = GetParam();
  Open();
  Type(moment.keys);
  ASSERT_TRUE(session_->WaitForText(moment.waitText));
  if (ending.hangUp) {
    session_->HangUp();
  } else {
    session_->Signal(ending.signal);
  }
  const std::optional<int> status = session_->WaitForExit(5000);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == ending.signal)
      << "wait status " << *status << ": the signal should end the run as it would have without a handler";
  if (!ending.hangUp) ExpectTerminalRestored();
  EXPECT_TRUE(FileHolds(dir_ / "NEWS", kOldNews)) << "the news file changed";
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"BBS.CFG", "NEWS"}));
}

INSTANTIATE_TEST_SUITE_P(
    MomentsAndEndings, EndedWhileWaitingTest, ::testing::Combine(::testing::ValuesIn(kMoments), ::testing::ValuesIn(kEndings)),
    [](const ::testing::TestParamInfo<std::tuple<Moment, Ending>>& info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// Saving fails: "Nws2.Tmp" became a directory while the sysop typed, so the
// block cannot be written.
// The fatal report waits for a key; a key ends the run with status 255, and
// a terminal that closes instead ends it too.
class FatalInTheEditorTest : public EditorSignalTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FatalInTheEditorTest, ReportsRestoresTheTerminalAndKeepsTheNews) {
  const bool hangUp = GetParam();
  Open();
  fs::create_directory(dir_ / "Nws2.Tmp");
  Type("Spring news\rHello\x1b");
  ASSERT_TRUE(session_->WaitForText("(A)bort, (S)ave, (C)ontinue"));
  Type("s\r");
  ASSERT_TRUE(session_->WaitForText("Path/File access error"));
  ASSERT_TRUE(session_->WaitForText("Hit any key to return to system"));
  if (hangUp) {
    session_->HangUp();
  } else {
    session_->Send("x");
  }
  const std::optional<int> status = session_->WaitForExit(5000);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  if (!hangUp) {
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 255) << "wait status " << *status;
    ExpectTerminalRestored();
  }
  EXPECT_TRUE(FileHolds(dir_ / "NEWS", kOldNews)) << "the news file changed";
  // The copy of the old news may stay after a failed save, whole.
  for (const std::string& name : Entries(dir_)) {
    EXPECT_TRUE(name == "BBS.CFG" || name == "NEWS" || name == "Nws2.Tmp" || name == "Nws.Tmp") << name;
  }
  if (fs::exists(dir_ / "Nws.Tmp")) {
    EXPECT_TRUE(FileHolds(dir_ / "Nws.Tmp", kOldNews));
  }
}

INSTANTIATE_TEST_SUITE_P(KeyOrHangUp, FatalInTheEditorTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "TerminalClosed" : "KeyPressed");
                         });

}  // namespace
}  // namespace yarchrn::faults
