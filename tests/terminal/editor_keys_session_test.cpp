// Keys at a real terminal that a sysop meets in the editor: control keys
// that would break the news are refused, Ctrl+L redraws, Ctrl+C interrupts,
// keys typed while the program starts are kept, and a paste is text.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "pty_session.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

using pty::PtySession;

const char kConfig[] = "Harbour Lights BBS\r\nSysop\r\n1\r\n2\r\nNEWS\r\n";
const char kOldNews[] = "@X0FOld news stays below.\r\n";

class EditorKeys : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Write("BBS.CFG", kConfig);
    Write("NEWS", kOldNews);
  }
  // A lone Esc is told from a sequence by the pause after it.
  static void Esc(PtySession& session) {
    session.Send("\x1b");
    session.WaitForQuiet(100);
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(EditorKeys, CtrlZCtrlLAndCtrlJLeaveTheBlockWhole) {
  PtySession session(YARCHRN_BINARY, {.args = {"-CBBS.CFG"}});
  ASSERT_TRUE(session.WaitForText("Title"));
  session.Send("T\rab\x1a");
  ASSERT_TRUE(session.WaitForQuiet(100));
  std::vector<std::string> before;
  for (int row = 1; row <= 25; ++row) before.push_back(session.RowText(row));

  // Ctrl+L sends the whole screen again, and it is the same screen.
  const size_t mark = session.Output().size();
  session.Send("\x0c");
  ASSERT_TRUE(session.WaitForQuiet(100));
  const std::string redraw = session.Output().substr(mark);
  EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos);
  EXPECT_GT(redraw.size(), 1000u) << "the whole form";
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.RowText(row), before[row - 1]) << "row " << row;

  session.Send("\ncd");
  Esc(session);
  ASSERT_TRUE(session.WaitForText("(A)bort, (S)ave, (C)ontinue"));
  session.Send("s\r");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(Count(session.Output(), "\a"), 2u) << "Ctrl+Z and Ctrl+J beep";

  const std::string news = Read("NEWS");
  const size_t block = news.size() - (sizeof kOldNews - 1) - 1;
  ASSERT_EQ(news.substr(block), kOldNews + std::string("\x1a"));
  const std::string newBlock = news.substr(0, block);
  EXPECT_NE(newBlock.find("@X1Fabcd" + std::string(73, ' ') + "@X19\xB3"), std::string::npos);
  EXPECT_EQ(newBlock.find_first_of(std::string("\x1a\x0b\x0c\0", 4)), std::string::npos);
  EXPECT_EQ(Count(newBlock, "\n"), Count(newBlock, "\r\n")) << "no line feed of its own";
  // The frame's bottom, the banner and the pause end the block.
  const std::string tail = "@X10\xC0@X19" + std::string(78, '\xC4') + "\xD9@X07@X08Yarrowick Chronicle v2.00@X0F" +
                           std::string(55, ' ') + "\r\n@MORE@";
  ASSERT_GE(newBlock.size(), tail.size());
  EXPECT_EQ(newBlock.substr(newBlock.size() - tail.size()), tail);
}

// A shell shows the end by SIGINT as status 130.
TEST_F(EditorKeys, CtrlCEndsTheRunAsAnInterruptAndWritesNothing) {
  const struct {
    const char* name;
    std::string before;  // typed before Ctrl+C
    bool menu;
  } cases[] = {{"title", "Ti", false}, {"grid", "T\rnews", false}, {"menu", "T\rnews", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(YARCHRN_BINARY, {.args = {"-CBBS.CFG"}});
    ASSERT_TRUE(session.WaitForText("Title"));
    session.Send(c.before);
    if (c.menu) {
      Esc(session);
      ASSERT_TRUE(session.WaitForText("(A)bort, (S)ave, (C)ontinue"));
    }
    session.Send("\x03");
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT);
    EXPECT_TRUE(pty::SameTermios(session.CurrentTermios(), session.InitialTermios()));
    EXPECT_TRUE(session.CursorVisible());
    EXPECT_EQ(Read("NEWS"), kOldNews);
    EXPECT_EQ(Listing(), "BBS.CFG NEWS ");
  }
}

TEST_F(EditorKeys, KeysTypedWhileTheProgramStartsReachTheTitle) {
  // The keys are typed while the terminal is still in its line mode, where
  // Enter arrives as a line feed.
  PtySession session("/bin/sh", {.args = {"-c", "sleep 0.3; exec \"$0\" -CBBS.CFG", YARCHRN_BINARY}});
  session.Send("Spring news\rHello");
  // The line discipline echoes them at once; the form shows them in place.
  ASSERT_TRUE(session.WaitFor([&] { return session.RowText(10).find("Hello") != std::string::npos; }));
  ASSERT_TRUE(session.WaitForQuiet(100));
  EXPECT_NE(session.RowText(9).find("Title \xE2\x94\x82   Spring news"), std::string::npos) << session.RowText(9);
  EXPECT_NE(session.RowText(10).find("\xE2\x94\x82 Hello"), std::string::npos) << session.RowText(10);
  EXPECT_EQ(session.CursorRow(), 10);
  EXPECT_EQ(session.CursorColumn(), 8);
  Esc(session);
  ASSERT_TRUE(session.WaitForText("(A)bort, (S)ave, (C)ontinue"));
  session.Send("s\r");
  ASSERT_TRUE(session.WaitForExit());
  const std::string news = Read("NEWS");
  EXPECT_NE(news.find("Title: Spring news"), std::string::npos);
  EXPECT_NE(news.find("@X1FHello "), std::string::npos);
}

const char kPasteOn[] = "\x1b[?2004h";
const char kPasteOff[] = "\x1b[?2004l";

// A text row of the saved block, as written before the frame's right side.
std::string SavedLine(const std::string& text) { return "@X1F" + text + std::string(77 - text.size(), ' ') + "@X19"; }

// The title and twelve lines pasted with the terminal's brackets: its Esc A
// and Esc S are refused (one beep each) and never reach the menu, CR, LF and
// CR LF end lines, Tab and Backspace act, DEL is refused; past the tenth line
// the rest is dropped with one beep. Then a typed Esc opens the menu and S
// saves what was pasted.
TEST_F(EditorKeys, APasteIsTextAndNeverReachesTheMenu) {
  PtySession session(YARCHRN_BINARY, {.args = {"-CBBS.CFG"}});
  ASSERT_TRUE(session.WaitForText("Title"));
  ASSERT_TRUE(session.WaitForQuiet(100));
  EXPECT_NE(session.Output().find(kPasteOn), std::string::npos) << "the form asks for bracketed paste";
  session.Send("\x1b[200~Pasted title\rone\x1b" "A\r\x1bS\r\ntwo\tx\x7fy\x08z\nthree\r\n4\n5\n6\n7\n8\n9\n");
  session.Send("eleven, dropped\r\ntwelve\x1b" "A\r\x1b[201~");
  ASSERT_TRUE(session.WaitForQuiet(200));
  EXPECT_EQ(session.RowText(23), "") << "the menu never opened";
  EXPECT_EQ(Count(session.Output(), "\a"), 4u) << "Esc, Esc, DEL, and the dropped lines";
  EXPECT_EQ(session.CursorRow(), 19) << "the last line";

  Esc(session);
  ASSERT_TRUE(session.WaitForText("(A)bort, (S)ave, (C)ontinue"));
  session.Send("\x1b[200~a\r\x1b[201~");  // no answer from a paste
  ASSERT_TRUE(session.WaitForQuiet(100));
  EXPECT_EQ(Count(session.Output(), "\a"), 5u) << "one beep for the paste at the menu";
  session.Send("s\r");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  const std::string news = Read("NEWS");
  EXPECT_NE(news.find("Title: Pasted title"), std::string::npos);
  size_t at = 0;
  for (const std::string line : {"oneA", "S", "two   xz", "three", "4", "5", "6", "7", "8", "9"}) {
    at = news.find(SavedLine(line), at);
    ASSERT_NE(at, std::string::npos) << line << " in\n" << news;
  }
  EXPECT_EQ(news.find("eleven"), std::string::npos);
  EXPECT_EQ(news.find("twelve"), std::string::npos);
}

// Without the brackets the same bytes are keys, as from a terminal that has
// no bracketed paste: Esc A aborts.
TEST_F(EditorKeys, TheSameBytesTypedAreKeys) {
  PtySession session(YARCHRN_BINARY, {.args = {"-CBBS.CFG"}});
  ASSERT_TRUE(session.WaitForText("Title"));
  ASSERT_TRUE(session.WaitForQuiet(100));
  session.Send("Pasted title\rone\x1b" "A\r");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(Read("NEWS"), kOldNews);
  EXPECT_EQ(Listing(), "BBS.CFG NEWS ");
}

// However the run ends once the form was open, the terminal is left with
// bracketed paste off.
TEST_F(EditorKeys, EveryEndTurnsBracketedPasteOff) {
  const struct {
    const char* name;
    const char* keys;  // after the title prompt; the menu's answer follows a lone Esc
    const char* answer;
    bool failingSave;  // "Nws2.Tmp" is a directory: the save's fatal report
    int signal;        // sent once the keys are taken
  } cases[] = {
      {"save", "T\rnews", "s\r", false, 0},
      {"abort", "T\rnews", "a\r", false, 0},
      {"fatal report", "T\rnews", "s\r", true, 0},
      {"SIGTERM", "T\rnews", "", false, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(YARCHRN_BINARY, {.args = {"-CBBS.CFG"}});
    ASSERT_TRUE(session.WaitForText("Title"));
    if (c.failingSave) std::filesystem::create_directory(Path("Nws2.Tmp"));
    session.Send(c.keys);
    if (*c.answer) {
      Esc(session);
      ASSERT_TRUE(session.WaitForText("(A)bort, (S)ave, (C)ontinue"));
      session.Send(c.answer);
    }
    if (c.failingSave) {
      ASSERT_TRUE(session.WaitForText("Hit any key to return to system"));
      session.Send("x");
    }
    if (c.signal) {
      ASSERT_TRUE(session.WaitForQuiet(100));
      session.Signal(c.signal);
    }
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status);
    const std::string& out = session.Output();
    const size_t on = out.find(kPasteOn);
    ASSERT_NE(on, std::string::npos);
    EXPECT_EQ(out.rfind(kPasteOn), on) << "asked for once";
    EXPECT_NE(out.find(kPasteOff, on), std::string::npos) << "left on";
    EXPECT_TRUE(pty::SameTermios(session.CurrentTermios(), session.InitialTermios()));
    if (c.failingSave) std::filesystem::remove_all(Path("Nws2.Tmp"));
  }
}

}  // namespace
}  // namespace yarchrn
