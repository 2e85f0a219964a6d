// The program in the windows people have: 80 x 24, the default of most
// terminal emulators, shows every screen; a smaller window shows a note, and
// whatever ends the run then reaches standard error after the terminal is
// restored.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "control/report.h"
#include "control/run.h"
#include "demo_screen.h"
#include "platform/run/fatal.h"
#include "pty_session.h"
#include "screen_match.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

using pty::PtySession;

const char kConfig[] = "Harbour Lights BBS\r\nSysop\r\n1\r\n2\r\nNEWS\r\n";
const char kOldNews[] = "@X0FOld news stays below.\r\n";
// What a terminal shows once the program has put it back.
const char kRestored[] = "\x1b[?25h";

// The header's date and time come from the system clock.
std::string MaskClock(std::string news) {
  if (const size_t at = news.find("@X71"); at != std::string::npos) news.replace(at + 4, 10, "01-02-2026");
  if (const size_t at = news.find(" @X7F\xB3"); at != std::string::npos && at >= 5) news.replace(at - 5, 5, "03:04");
  return news;
}

class WindowSize : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Write("BBS.CFG", kConfig);
    Write("NEWS", kOldNews);
    Write("EMPTY.TXT", "");
  }

  // The screen the run sequence leaves in the console model for a command
  // tail, with the fatal report as an interactive run shows it; without a
  // report, where it waits for the first key.
  Console Model(const Text& commandTail, bool report = true) {
    Console console;
    ScriptedKeyboard keyboard;
    FixedClock clock("01-02-2026", "03:04:05");
    Files files;
    Platform platform{console, keyboard, clock, files};
    auto run = std::make_unique<RunState>();
    try {
      RunSequence(platform, *run, commandTail);
    } catch (const RunEnd&) {
    } catch (const FatalError& error) {
      if (!report) return console;
      try {
        ReportFatal(platform, error, true);
      } catch (const FatalError&) {
        // The scripted keys ran out where the session waits for its key.
      }
    }
    return console;
  }

  // Types a title and a line into the editor and saves: the news file.
  std::string EditAndSave(int rows) {
    Write("NEWS", kOldNews);
    PtySession session(YARCHRN_BINARY, {.args = {"-CBBS.CFG"}, .rows = rows});
    EXPECT_TRUE(session.WaitForText("Title"));
    EXPECT_TRUE(session.WaitForQuiet(100));
    EXPECT_EQ(pty::ScreenDifferences(session, Model("-CBBS.CFG", false)), "") << "the whole form, rows 1 to 23";
    session.Send("Spring\rHello");
    session.Send("\x1b");
    EXPECT_TRUE(session.WaitForText("(A)bort, (S)ave, (C)ontinue"));
    session.Send("s\r");
    const auto status = session.WaitForExit();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    return MaskClock(Read("NEWS"));
  }
};

TEST_F(WindowSize, EightyByTwentyFourSavesWhatEightyByTwentyFiveSaves) {
  const std::string at24 = EditAndSave(24);
  const std::string at25 = EditAndSave(25);
  EXPECT_NE(at24.find("Title: Spring"), std::string::npos);
  EXPECT_EQ(at24, at25);
}

TEST_F(WindowSize, EightyByTwentyFourShowsTheUsageScreen) {
  PtySession session(YARCHRN_BINARY, {.rows = 24});
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
  // The prompt's new line and the reason below the screen moved it up two rows.
  EXPECT_EQ(pty::ScreenDifferences(session, Model(""), {.firstRow = -1}), "");
  EXPECT_EQ(session.RowText(23), "yarchrn: no -C option");
  EXPECT_EQ(session.Output().find("Please make the window"), std::string::npos);
  EXPECT_EQ(session.CursorRow(), 24);
}

TEST_F(WindowSize, EightyByTwentyFourShowsAFatalReportAndWaitsForAKey) {
  PtySession session(YARCHRN_BINARY, {.args = {"-CBBS.CFG", "-FEMPTY.TXT"}, .rows = 24});
  ASSERT_TRUE(session.WaitForText("Hit any key to return to system"));
  ASSERT_TRUE(session.WaitForQuiet(100));
  EXPECT_EQ(pty::ScreenDifferences(session, Model("-CBBS.CFG -FEMPTY.TXT")), "");
  session.Send("k");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 255);
  EXPECT_EQ(Read("NEWS"), kOldNews);
}

// At exactly 24 rows, row 25 of the model stays off the terminal while it
// shows nothing; once something is written there the picture moves up one
// row, so the newest rows are seen and the top row goes.
TEST(TwentyFourRows, RowTwentyFiveMovesThePictureUpOnceWritten) {
  PtySession session(TERMINAL_DEMO, {.rows = 24});
  ASSERT_TRUE(session.WaitForText("Type a key:"));
  ASSERT_TRUE(session.WaitForQuiet(100));
  Console model;
  demo::DrawDemo(model);
  EXPECT_EQ(pty::ScreenDifferences(session, model, {.firstRow = 0}), "");
  EXPECT_EQ(session.RowText(24).substr(60), "Row 25 to column 80.");
  EXPECT_EQ(session.CursorRow(), 20) << "the cursor of model row 21";
  session.Send("q");
  ASSERT_TRUE(session.WaitForExit());
}

TEST_F(WindowSize, BelowEightyByTwentyFourTheUsageReachesStandardError) {
  PtySession session(YARCHRN_BINARY, {.rows = 20, .columns = 60});
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
  const std::string& out = session.Output();
  const size_t note = out.find("Please make the window at least 80 x 24");
  const size_t restored = out.rfind(kRestored);
  ASSERT_NE(note, std::string::npos);
  ASSERT_NE(restored, std::string::npos);
  EXPECT_LT(note, restored);
  // Standard error is the same terminal: the reason comes after the restore.
  const std::string after = out.substr(restored);
  EXPECT_NE(after.find("Command-line syntax:"), std::string::npos) << after;
  EXPECT_NE(after.find("Yarrowick Chronicle ran unsuccessful"), std::string::npos) << after;
}

TEST_F(WindowSize, BelowEightyByTwentyFourAFatalReportEndsAtOnce) {
  PtySession session(YARCHRN_BINARY, {.args = {"-CBBS.CFG", "-FEMPTY.TXT"}, .rows = 20, .columns = 60});
  const auto status = session.WaitForExit();  // no key is typed
  ASSERT_TRUE(status) << "waiting for a key on a screen that shows only the note";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 255);
  const std::string& out = session.Output();
  const size_t restored = out.rfind(kRestored);
  ASSERT_NE(restored, std::string::npos);
  EXPECT_NE(out.find("Input past end of file", restored), std::string::npos) << out.substr(restored);
  EXPECT_EQ(out.find("Hit any key"), std::string::npos);
  EXPECT_EQ(Read("NEWS"), kOldNews);
}

}  // namespace
}  // namespace yarchrn
