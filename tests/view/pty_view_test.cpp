// The built viewer on a terminal: the screen a real terminal emulator shows
// at each wait is the console model's, keys end the waits, and the terminal
// is put back however the viewer ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "pty_session.h"
#include "screen_match.h"
#include "support/temp_dir.h"
#include "view_support.h"

namespace yarchrn::testing {
namespace {

// Stops the model where the viewer waits, with the prompt on the screen.
struct Waiting {};

class StoppingKeyboard : public Keyboard {
 public:
  explicit StoppingKeyboard(int waits) : keysBeforeStop_(waits) {}
  Text PollKey() override { return {}; }
  Text WaitKey() override {
    if (keysBeforeStop_-- == 0) throw Waiting{};
    return "\r";
  }
  void Flush() override {}

 private:
  int keysBeforeStop_;
};

// The console model at the viewer's wait number `wait` (from 0); past the
// file's pauses, the end prompt.
Console ModelAt(const std::string& bytes, int wait) {
  Console console;
  StoppingKeyboard keyboard(wait);
  ConsoleSurface surface(console, keyboard);
  NewsViewer viewer(surface);
  try {
    if (viewer.Feed(bytes)) {
      viewer.Finish();
      surface.AwaitEnd(viewer.Screen());
    }
  } catch (const Waiting&) {
  }
  return console;
}

class ViewOnTerminal : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Write("NEWS", kNews);
  }

  pty::PtySession Start() { return pty::PtySession(YARCHRN_VIEW_BINARY, {.args = {"NEWS"}, .cwd = dir_.string(), .rows = 30}); }

  static constexpr char kNews[] =
      "@CLS@\r\n@X1F\xDA\xC4\xC4\xBF @X9Eblinking@X07 grey\r\n@X4Fred row\r\n@MORE@@X07after the pause";
};

TEST_F(ViewOnTerminal, TheTerminalShowsTheModelAtEveryWait) {
  pty::PtySession session = Start();
  ASSERT_TRUE(session.WaitForText(kMorePrompt));
  ASSERT_TRUE(session.WaitForQuiet());
  EXPECT_EQ(pty::ScreenDifferences(session, ModelAt(kNews, 0)), "");
  session.Send("\r");
  ASSERT_TRUE(session.WaitForText(kEndPrompt));
  ASSERT_TRUE(session.WaitForQuiet());
  EXPECT_EQ(pty::ScreenDifferences(session, ModelAt(kNews, 1)), "");
  session.Send("x");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(pty::SameTermios(session.CurrentTermios(), session.InitialTermios()));
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_EQ(session.RowText(25), "");  // the end prompt is erased
  EXPECT_NE(session.RowText(4).find("after the pause"), std::string::npos);
}

TEST_F(ViewOnTerminal, QuitAtAPauseEndsAtOnce) {
  for (const char* key : {"q", "\x1B"}) {
    pty::PtySession session = Start();
    ASSERT_TRUE(session.WaitForText(kMorePrompt));
    session.Send(key);
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << int(key[0]);
    EXPECT_TRUE(pty::SameTermios(session.CurrentTermios(), session.InitialTermios()));
    EXPECT_EQ(session.Output().find("after the pause"), std::string::npos);
  }
}

TEST_F(ViewOnTerminal, ASignalRestoresTheTerminalAndEndsTheViewerByThatSignal) {
  for (int signal : {SIGTERM, SIGHUP}) {
    pty::PtySession session = Start();
    ASSERT_TRUE(session.WaitForText(kMorePrompt));
    session.Signal(signal);
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << signal;
    EXPECT_TRUE(pty::SameTermios(session.CurrentTermios(), session.InitialTermios())) << signal;
  }
}

}  // namespace
}  // namespace yarchrn::testing
