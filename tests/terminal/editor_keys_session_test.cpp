// Keys at a real terminal that a sysop meets in the editor: control keys
// that would break the news are refused, Ctrl+L redraws, Ctrl+C interrupts,
// and keys typed while the program starts are kept.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <csignal>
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

}  // namespace
}  // namespace yarchrn
