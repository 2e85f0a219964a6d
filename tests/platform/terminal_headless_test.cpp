// The terminal without a terminal (standard output redirected, as under
// cron), the screen's text for a job's log, and keys read from redirected
// input through the decoder.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/run/fatal.h"
#include "platform/terminal/input_keyboard.h"
#include "platform/terminal/screen_text.h"
#include "platform/terminal/terminal.h"
#include "support/scripted_keyboard.h"

namespace yarchrn {
namespace {

// Standard output goes to a pipe for the test, so that the terminal stays
// headless even when the tests are run from a terminal, and so that what it
// writes can be seen.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(out_), 0);
    fcntl(out_[0], F_SETFL, O_NONBLOCK);
    savedStdout_ = dup(STDOUT_FILENO);
    dup2(out_[1], STDOUT_FILENO);
  }
  void TearDown() override {
    dup2(savedStdout_, STDOUT_FILENO);
    close(savedStdout_);
    close(out_[0]);
    close(out_[1]);
    if (in_[0] >= 0) close(in_[0]);
    if (in_[1] >= 0) close(in_[1]);
  }
  std::string Written() {
    char buffer[256];
    ssize_t n = read(out_[0], buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  }
  // An input pipe: its read end for the keyboard, bytes written to it now.
  int Input(const std::string& bytes, bool closeAfter) {
    EXPECT_EQ(pipe(in_), 0);
    EXPECT_EQ(write(in_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    if (closeAfter) {
      close(in_[1]);
      in_[1] = -1;
    }
    return in_[0];
  }

  int out_[2] = {-1, -1};
  int in_[2] = {-1, -1};
  int savedStdout_ = -1;
  Console console_;
};

TEST_F(Headless, DrawsNothing) {
  Terminal terminal(console_);
  EXPECT_FALSE(terminal.Active());
  EXPECT_EQ(terminal.SignalFd(), -1);
  EXPECT_EQ(terminal.PendingSignal(), 0);
  console_.PrintText("Hello\x07");
  terminal.Draw();
  terminal.HandleResize();
  terminal.Restore();
  terminal.Restore();
  EXPECT_EQ(Written(), "");
}

TEST_F(Headless, KeysFromRedirectedInputThenFatalAtItsEnd) {
  Terminal terminal(console_);
  auto keyboard = MakeInputKeyboard(terminal, Input("ab\x1b[A\r\n\x7f\x1b", true));
  const std::vector<Key> expected = {Char('a'), Char('b'), kKeyUp, kKeyEnter, kKeyBackspace, kKeyEsc};
  for (const Key& key : expected) EXPECT_EQ(keyboard->WaitKey(), key);
  try {
    keyboard->WaitKey();
    FAIL() << "no fatal error at the end of input";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.Message(), "Input past end of file");
  }
  EXPECT_THROW(keyboard->PollKey(), FatalError);  // never an endless poll loop either
}

TEST_F(Headless, PollKeyReturnsAtOnceWhenNothingWaits) {
  Terminal terminal(console_);
  auto keyboard = MakeInputKeyboard(terminal, Input("", false));
  EXPECT_EQ(keyboard->PollKey(), std::nullopt);
  ASSERT_EQ(write(in_[1], "x", 1), 1);
  EXPECT_EQ(keyboard->PollKey(), Char('x'));
  EXPECT_EQ(keyboard->PollKey(), std::nullopt);
}

TEST_F(Headless, LoneEscAfterTheDelaySequenceAtOnce) {
  setenv("ESCDELAY", "5", 1);
  Terminal terminal(console_);
  auto keyboard = MakeInputKeyboard(terminal, Input("\x1b", false));
  unsetenv("ESCDELAY");
  EXPECT_EQ(keyboard->WaitKey(), kKeyEsc);
  ASSERT_EQ(write(in_[1], "\x1b[6~", 4), 4);
  EXPECT_EQ(keyboard->WaitKey(), kKeyPageDown);
}

TEST_F(Headless, FlushDropsTypedKeys) {
  Terminal terminal(console_);
  auto keyboard = MakeInputKeyboard(terminal, Input("abc", false));
  EXPECT_EQ(keyboard->PollKey(), Char('a'));
  keyboard->Flush();
  EXPECT_EQ(keyboard->PollKey(), std::nullopt);
  ASSERT_EQ(write(in_[1], "d", 1), 1);
  EXPECT_EQ(keyboard->WaitKey(), Char('d'));
}

TEST(ScreenText, TrimsBlanksAndOuterEmptyRows) {
  Console empty;
  EXPECT_EQ(ScreenText(empty), "");

  Console console;
  console.MoveCursor(2, 1);
  console.PrintText("Yarrowick   ");
  console.MoveCursor(4, 3);
  console.PrintText(std::string("\xc9\xcd\xbb", 3));
  console.MoveCursor(5, 1);
  console.PrintText(std::string("\0\0", 2));  // shown as blanks
  console.MoveCursor(25, 80);
  console.PrintText("X");
  std::string blankLines(20, '\n');
  EXPECT_EQ(ScreenText(console), "Yarrowick\n\n  \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\n" + blankLines +
                                     std::string(79, ' ') + "X\n");
}

}  // namespace
}  // namespace yarchrn
