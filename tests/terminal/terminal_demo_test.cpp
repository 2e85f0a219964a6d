// The terminal layer in a real pseudo-terminal, through the test-only demo
// program: what it draws, how keys arrive, and how every way out leaves the
// terminal.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "demo_screen.h"
#include "pty_session.h"
#include "screen_match.h"
#include "support/scripted_keyboard.h"

namespace yarchrn {
namespace {

using pty::PtySession;

Console DemoModel() {
  Console model;
  demo::DrawDemo(model);
  return model;
}

void ExpectRestored(PtySession& session) {
  EXPECT_TRUE(pty::SameTermios(session.CurrentTermios(), session.InitialTermios()));
  EXPECT_TRUE(session.CursorVisible());
  const std::string& out = session.Output();
  EXPECT_NE(out.rfind("\x1b[?7h"), std::string::npos);
  EXPECT_GT(out.rfind("\x1b[?7h"), out.rfind("\x1b[?7l")) << "autowrap left off";
  ASSERT_NE(out.find("\x1b[?2004h"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?2004l", out.find("\x1b[?2004h")), std::string::npos) << "bracketed paste left on";
  EXPECT_EQ(session.At(session.CursorRow(), session.CursorColumn()).ch, U' ');
}

TEST(TerminalDemo, DrawsTheModelCellByCell) {
  const struct {
    const char* name;
    std::vector<std::string> env;
    pty::DrawingRules rules;
  } cases[] = {
      {"xterm, UTF-8", {}, {}},
      {"Linux console: bright as bold", {"TERM=linux"}, {.sixteenColours = false}},
      {"locale not UTF-8: ASCII glyphs", {"LC_ALL=C", "LANG=", "LC_CTYPE="}, {.utf8 = false}},
      // The name decides, installed or not; the first one set decides.
      {"UTF-8 named, not installed", {"LC_ALL=", "LC_CTYPE=", "LANG=xx_YY.UTF-8"}, {}},
      {"LC_CTYPE before LANG", {"LC_ALL=", "LC_CTYPE=C", "LANG=C.UTF-8"}, {.utf8 = false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(TERMINAL_DEMO, {.env = c.env, .rows = 30});
    ASSERT_TRUE(session.WaitForText("Type a key:"));
    ASSERT_TRUE(session.WaitForQuiet(100));
    EXPECT_EQ(pty::ScreenDifferences(session, DemoModel(), c.rules), "");
    EXPECT_TRUE(session.CursorVisible());
    EXPECT_EQ(session.CursorRow(), 21);
    EXPECT_EQ(session.CursorColumn(), 13);
    EXPECT_NE(session.Output().find('\a'), std::string::npos) << "no beep";
    EXPECT_EQ(session.Output().find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
    EXPECT_EQ(session.Output().find("\x1b[39"), std::string::npos) << "default colours are never used";
    EXPECT_EQ(session.RowText(26), "") << "row 25 filled to column 80 must not wrap";
    session.Send("q");
    auto status = session.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    ExpectRestored(session);
    EXPECT_EQ(session.CursorRow(), 26);
    EXPECT_EQ(session.CursorColumn(), 1);
    EXPECT_EQ(pty::ScreenDifferences(session, DemoModel(), c.rules), "") << "the last screen stays";
  }
}

TEST(TerminalDemo, KeysAsTerminalsSendThem) {
  const struct {
    const char* bytes;
    Key key;
  } cases[] = {
      {"a", Char('a')},
      {"\r", Char('\r')},
      {"\x7f", Char('\x08')},
      {"\x08", Char('\x08')},
      {"\t", Char('\t')},
      {"\x1a", Char('\x1a')},  // Ctrl+Z does not stop the program
      {"\x1c", Char('\x1c')},  // and Ctrl+\ does not quit it
      {"\x1b", Char('\x1b')},
      {"\x1b[A", Key::Extended(kUp)},
      {"\x1bOB", Key::Extended(kDown)},
      {"\x1b[1;5C", Key::Extended(kRight)},
      {"\x1b[D", Key::Extended(kLeft)},
      {"\x1b[H", Key::Extended(kHome)},
      {"\x1b[4~", Key::Extended(kEnd)},
      {"\x1b[5~", Key::Extended(kPageUp)},
      {"\x1b[6~", Key::Extended(kPageDown)},
      {"\x1b[2~", Key::Extended(kInsert)},
      {"\x1b[3~", Key::Extended(kDelete)},
      {"\x1bOP", Key::Extended(kF1)},
      {"\x1b[[E", Key::Extended(kF5)},
      {"\x1b[21~", Key::Extended(kF10)},
      {"\x1b[24~", Key::Extended(kF12)},
      {"\x1b[Z", Key::Extended(kShiftTab)},
      {"\xc3\xa9", Char('\x82')},
      {"\x1b[99~z", Char('z')},
      {"x", Char('x')},
  };
  PtySession session(TERMINAL_DEMO, {.rows = 30});
  ASSERT_TRUE(session.WaitForText("Type a key:"));
  Console model = DemoModel();
  int n = 0;
  for (const auto& c : cases) {
    std::string bytes = c.bytes;
    SCOPED_TRACE(demo::EchoText(n + 1, c.key));
    session.Send(bytes);
    demo::EchoKey(model, ++n, c.key);
    ASSERT_TRUE(session.WaitForText(demo::EchoText(n, c.key))) << session.RowText(22);
    ASSERT_TRUE(session.WaitForQuiet(50));
    EXPECT_EQ(pty::ScreenDifferences(session, model), "");
  }
  session.Send("q");
  ASSERT_TRUE(session.WaitForExit());
  ExpectRestored(session);
}

TEST(TerminalDemo, SignalsAndCrashesLeaveASaneTerminal) {
  const struct {
    const char* name;
    int signal;       // sent from outside, or 0
    const char* key;  // typed, or empty
    int ending;       // the signal the program dies of
  } cases[] = {
      {"SIGTERM", SIGTERM, "", SIGTERM}, {"SIGHUP", SIGHUP, "", SIGHUP},  {"SIGQUIT", SIGQUIT, "", SIGQUIT},
      {"SIGINT", SIGINT, "", SIGINT},    {"abort", 0, "!", SIGABRT},     {"SIGSEGV", 0, "$", SIGSEGV},
      {"Ctrl+C", 0, "\x03", SIGINT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(TERMINAL_DEMO, {.rows = 30});
    ASSERT_TRUE(session.WaitForText("Type a key:"));
    if (c.signal) session.Signal(c.signal);
    session.Send(c.key);
    auto status = session.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), c.ending);
    ExpectRestored(session);
    EXPECT_EQ(session.CursorRow(), 26);
  }
}

TEST(TerminalDemo, HangUpEndsTheRun) {
  PtySession session(TERMINAL_DEMO);
  ASSERT_TRUE(session.WaitForText("Type a key:"));
  session.HangUp();
  auto status = session.WaitForExit();
  ASSERT_TRUE(status) << "still running after the terminal went away";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP);
}

TEST(TerminalDemo, SmallWindowShowsANoteUntilItGrows) {
  PtySession session(TERMINAL_DEMO, {.rows = 20, .columns = 60});
  ASSERT_TRUE(session.WaitForText("Please make the window at least 80 x 24"));
  EXPECT_EQ(session.RowText(2), "");
  EXPECT_FALSE(session.CursorVisible());
  session.Resize(23, 100);  // wider, still too short
  ASSERT_TRUE(session.WaitForQuiet(100));
  EXPECT_EQ(session.RowText(1), "Please make the window at least 80 x 24");
  session.Resize(25, 80);
  ASSERT_TRUE(session.WaitForText("Type a key:"));
  ASSERT_TRUE(session.WaitForQuiet(100));
  EXPECT_EQ(pty::ScreenDifferences(session, DemoModel()), "");
  session.Resize(20, 60);
  ASSERT_TRUE(session.WaitForText("Please make the window"));
  session.Resize(30, 90);
  ASSERT_TRUE(session.WaitForText("Type a key:"));
  ASSERT_TRUE(session.WaitForQuiet(100));
  EXPECT_EQ(pty::ScreenDifferences(session, DemoModel()), "");
  session.Send("q");
  ASSERT_TRUE(session.WaitForExit());
  ExpectRestored(session);
}

TEST(TerminalDemo, ExactlyTwentyFiveRowsEndsWithANewLine) {
  PtySession session(TERMINAL_DEMO);
  ASSERT_TRUE(session.WaitForText("Type a key:"));
  session.Send("q");
  ASSERT_TRUE(session.WaitForExit());
  ExpectRestored(session);
  EXPECT_EQ(session.CursorRow(), 25);
  EXPECT_EQ(session.CursorColumn(), 1);
  // The screen moved up one row for the prompt: model row 2 is now row 1.
  EXPECT_EQ(pty::ScreenDifferences(session, DemoModel(), {.firstRow = 0}), "");
}

}  // namespace
}  // namespace yarchrn
