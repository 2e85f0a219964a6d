// The built program in a pseudo-terminal: started without a command line it
// shows the usage screen, ends, and leaves the terminal as it found it with
// the screen still readable above the prompt, and row 25 as the terminal
// showed it before the run.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "control/run.h"
#include "platform/fatal.h"
#include "pty_session.h"
#include "screen_match.h"

namespace yarchrn {
namespace {

// The screen the run sequence leaves in a console model for an empty command line.
Console UsageModel() {
  Console console;
  ScriptedKeyboard keyboard;
  FixedClock clock("01-02-2026", "03:04:05");
  Files files;
  Platform platform{console, keyboard, clock, files};
  RunState run;
  try {
    RunSequence(platform, run, "");
  } catch (const RunEnd&) {
  }
  return console;
}

TEST(UsageScreen, ShownAndTheTerminalRestored) {
  char pattern[] = "/tmp/yarchrn-terminal-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const struct {
    int rows;
    int firstRow;   // where model row 1 ends up once the prompt has its line
    int promptRow;
  } cases[] = {{30, 1, 26}, {25, 0, 25}};
  Console model = UsageModel();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    // The terminal shows a line on row 25 before the run, as it does when
    // the command was typed at the bottom of a 25-row window.
    pty::PtySession session("/bin/sh", {.args = {"-c", "printf '\\033[25;1Hbefore the run'; exec \"$0\"", YARCHRN_BINARY},
                                        .cwd = pattern,
                                        .rows = c.rows});
    auto status = session.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_TRUE(pty::SameTermios(session.CurrentTermios(), session.InitialTermios()));
    EXPECT_TRUE(session.CursorVisible());
    EXPECT_EQ(session.CursorRow(), c.promptRow);
    EXPECT_EQ(session.CursorColumn(), 1);
    EXPECT_EQ(pty::ScreenDifferences(session, model, {.firstRow = c.firstRow}), "");
    // Row 25 keeps it: the usage screen never writes there.
    EXPECT_EQ(session.RowText(Console::kRows + c.firstRow - 1), "before the run");
  }
  std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace yarchrn
