// The built program in a pseudo-terminal: started without a command line it
// shows the usage screen, ends, and leaves the terminal as it found it with
// the screen still readable above the reason line and the prompt, and row 25
// as the terminal showed it before the run. A fatal report at a terminal
// names the file. Words without effect are named below the restored screen.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "control/run.h"
#include "platform/run/fatal.h"
#include "pty_session.h"
#include "screen_match.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "support/temp_dir.h"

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
  const TempDir temp("terminal");
  const struct {
    int rows;
    int firstRow;   // where model row 1 ends up once the reason and the prompt have their lines
    int reasonRow;
    int promptRow;
  } cases[] = {{30, 1, 26, 27}, {25, -1, 24, 25}};
  Console model = UsageModel();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    // The terminal shows a line on row 25 before the run, as it does when
    // the command was typed at the bottom of a 25-row window.
    pty::PtySession session("/bin/sh", {.args = {"-c", "printf '\\033[25;1Hbefore the run'; exec \"$0\"", YARCHRN_BINARY},
                                        .cwd = temp.Path().string(),
                                        .rows = c.rows});
    auto status = session.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_TRUE(pty::SameTermios(session.CurrentTermios(), session.InitialTermios()));
    EXPECT_TRUE(session.CursorVisible());
    // Below the restored screen, from standard error.
    EXPECT_EQ(session.RowText(c.reasonRow), "yarchrn: no -C option");
    EXPECT_EQ(session.CursorRow(), c.promptRow);
    EXPECT_EQ(session.CursorColumn(), 1);
    EXPECT_EQ(pty::ScreenDifferences(session, model, {.firstRow = c.firstRow}), "");
    // Row 25 keeps it: the usage screen never writes there.
    EXPECT_EQ(session.RowText(Console::kRows + c.firstRow - 1), "before the run");
  }
}

TEST(FatalReport, AtATerminalNamesTheFileAndTheStep) {
  const TempDir temp("terminal");
  const std::filesystem::path dir = std::filesystem::canonical(temp.Path());
  {
    std::ofstream config(dir / "bbs.cfg", std::ios::binary);
    config << "Board\r\nx\r\n1\r\n";  // ends before the news file's line
  }
  pty::PtySession session(YARCHRN_BINARY, {.args = {"-Cbbs.cfg"}, .cwd = dir.string(), .rows = 30});
  ASSERT_TRUE(session.WaitForText("Hit any key to return to system"));
  const std::string line = "Input past end of file while reading the configuration file " + (dir / "bbs.cfg").string();
  std::string shown;
  // The line is longer than a row and breaks between words: the rows are
  // read as one text, a blank where each row ends.
  for (int row = 1; row <= session.Rows(); ++row) {
    const std::string text = session.RowText(row);
    shown += text.substr(0, text.find_last_not_of(' ') + 1) + " ";
  }
  EXPECT_NE(shown.find(line), std::string::npos) << shown;
  session.Send("x");
  auto status = session.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(WEXITSTATUS(*status), 255);
  // Standard error is the terminal that shows the report: it is not repeated.
  EXPECT_EQ(session.Output().find("yarchrn: Input past end of file"), std::string::npos);
}

// An editor run whose command line holds a word of no effect: the run goes
// on as before, and the word is named once the terminal is back.
TEST(IgnoredWords, NamedBelowTheRestoredScreen) {
  const TempDir temp("terminal");
  {
    std::ofstream config(temp.Path() / "bbs.cfg", std::ios::binary);
    config << "Board\r\nx\r\n1\r\n2\r\nNEWS\r\n";
  }
  pty::PtySession session(YARCHRN_BINARY, {.args = {"-Cbbs.cfg", "-Xtra"}, .cwd = temp.Path().string(), .rows = 30});
  ASSERT_TRUE(session.WaitForText("Title"));
  session.Send("\r\x1b");
  ASSERT_TRUE(session.WaitForText("(A)bort, (S)ave, (C)ontinue"));
  session.Send("a\r");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(pty::SameTermios(session.CurrentTermios(), session.InitialTermios()));
  const std::string note = "yarchrn: word 2 \"-Xtra\" ignored: no option -X (yarchrn --help lists them)";
  const std::string& output = session.Output();
  const size_t at = output.find(note);
  ASSERT_NE(at, std::string::npos) << output;
  EXPECT_EQ(output.find(note, at + 1), std::string::npos) << "named once";
  EXPECT_EQ(output.find('\x1b', at), std::string::npos) << "after the terminal was restored";
  EXPECT_EQ(session.RowText(session.CursorRow() - 1), note);
}

}  // namespace
}  // namespace yarchrn
