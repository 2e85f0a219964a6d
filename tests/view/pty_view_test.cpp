// The built viewer on a terminal: the screen a real terminal emulator shows
// at each wait is the console model's, keys end the waits, and the terminal
// is put back however the viewer ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "ansi_art.h"
#include "platform/clock.h"
#include "platform/codes/attribute.h"
#include "platform/codes/cp437.h"
#include "pty_session.h"
#include "screen_match.h"
#include "support/temp_dir.h"
#include "view_support.h"
#include "support/fixed_clock.h"
#include "support/screen_rows.h"

namespace yarchrn::testing {
namespace {

// Stops the model where the viewer waits, with the prompt on the screen.
struct Waiting {};

class StoppingKeyboard : public Keyboard {
 public:
  explicit StoppingKeyboard(int waits) : keysBeforeStop_(waits) {}
  std::optional<Key> PollKey() override { return std::nullopt; }
  Key WaitKey() override {
    if (keysBeforeStop_-- == 0) throw Waiting{};
    return kKeyEnter;
  }
  void Flush() override {}

 private:
  int keysBeforeStop_;
};

// The console model at the viewer's wait number `wait` (from 0); past the
// file's pauses, the end prompt.
Console ModelAt(const std::string& bytes, int wait, const ViewSettings& settings = {}) {
  Console console;
  StoppingKeyboard keyboard(wait);
  ConsoleSurface surface(console, keyboard);
  NewsViewer viewer(surface, settings);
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

// A delay of 25.5 seconds: other keys leave it running, Q ends it at once.
TEST_F(ViewOnTerminal, QEndsADelay) {
  Write("DELAYED", "before@DELAY:255@after");
  pty::PtySession session(YARCHRN_VIEW_BINARY, {.args = {"DELAYED"}, .cwd = dir_.string(), .rows = 30});
  ASSERT_TRUE(session.WaitForText("before"));
  session.Send("x");
  EXPECT_FALSE(session.WaitForText("after", 1000));
  const auto start = std::chrono::steady_clock::now();
  session.Send("q");
  ASSERT_TRUE(session.WaitForText(kEndPrompt));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  session.Send("x");
  ASSERT_TRUE(session.WaitForExit());
}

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

// A sysop's old screen: macros, ANSI sequences among "@X" codes, and more
// rows than one page, at each of the viewer's waits.
TEST_F(ViewOnTerminal, MacrosAnsiAndPagingShowAsTheModelDoes) {
  std::string news =
      "@CLS@\x1B[1;33mHistory Of @BOARDNAME:40@@POS:75@\xB3\r\n"
      "@X1FHello @USER@, from @CITY:20R@\x1B[K\r\n"
      "\x1B[6;10H\x1B[0;31;47mred on grey\x1B[s\x1B[1;1H@X0E*\x1B[u!\x1B[?25l\x1B]0;title\x07\r\n";
  for (int line = 1; line <= 30; ++line) news += "@X0" + std::string(1, "123456789ABCDEF"[line % 15]) + "line " +
                                              std::to_string(line) + "@CLREOL@\r\n";
  news += "@MORE@@X07the end @DATE@";
  Write("OLDNEWS", news);
  FixedClock clock("03-14-2026", "09:30:15");
  SampleCaller caller(clock);
  caller.Set("BOARDNAME", "Yarrowick BBS");
  caller.Set("USER", "ZO\x89 ADAMS");
  caller.Set("DATE", "12-24-26");
  const ViewSettings settings{.caller = &caller};
  pty::PtySession session(YARCHRN_VIEW_BINARY,
                          {.args = {"--board", "Yarrowick BBS", "--user", "ZO\xC3\xAB ADAMS", "--set", "date=12-24-26",
                                    "OLDNEWS"},
                           .env = {"LC_ALL=C.UTF-8"},
                           .cwd = dir_.string(),
                           .rows = 30});
  for (int wait = 0; wait < 2; ++wait) {
    ASSERT_TRUE(session.WaitForText(kMorePrompt)) << wait;
    ASSERT_TRUE(session.WaitForQuiet());
    EXPECT_EQ(pty::ScreenDifferences(session, ModelAt(news, wait, settings)), "") << "wait " << wait;
    const size_t shown = session.Output().size();
    session.Send("\r");
    ASSERT_TRUE(session.WaitFor([&] { return session.Output().size() > shown; }));
  }
  ASSERT_TRUE(session.WaitForText(kEndPrompt));
  ASSERT_TRUE(session.WaitForQuiet());
  EXPECT_EQ(pty::ScreenDifferences(session, ModelAt(news, 2, settings)), "");
  EXPECT_NE(session.Output().find("the end 12-24-26"), std::string::npos);
  session.Send("x");
  ASSERT_TRUE(session.WaitForExit());
}

// With "@POFF@" a long file runs to its end without a pause.
TEST_F(ViewOnTerminal, PagingOffRunsALongFileToItsEnd) {
  std::string news = "@POFF@";
  for (int line = 1; line <= 88; ++line) news += "row " + std::to_string(line) + "\r\n";
  Write("LONG", news);
  FixedClock clock("03-14-2026", "09:30:15");
  SampleCaller caller(clock);
  pty::PtySession session(YARCHRN_VIEW_BINARY, {.args = {"LONG"}, .cwd = dir_.string(), .rows = 30});
  ASSERT_TRUE(session.WaitForText(kEndPrompt));
  ASSERT_TRUE(session.WaitForQuiet());
  EXPECT_EQ(session.Output().find(kMorePrompt), std::string::npos);
  EXPECT_EQ(pty::ScreenDifferences(session, ModelAt(news, 0, {.caller = &caller})), "");
  EXPECT_EQ(session.RowText(23), "row 88");
  session.Send("x");
  ASSERT_TRUE(session.WaitForExit());
}

// The timed waits on a real terminal: a delay shows the screen so far for
// its time, and a key ends a timed pause at once.
TEST_F(ViewOnTerminal, ADelayHoldsTheScreenAndAKeyEndsATimedPause) {
  Write("TIMED", "before@DELAY:8@ during@PAUSE@ after");
  const auto start = std::chrono::steady_clock::now();
  pty::PtySession session(YARCHRN_VIEW_BINARY, {.args = {"TIMED"}, .cwd = dir_.string(), .rows = 30});
  ASSERT_TRUE(session.WaitForText("before"));
  ASSERT_TRUE(session.WaitForText(kMorePrompt));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
  EXPECT_EQ(session.RowText(1), "before during");
  session.Send("\r");
  ASSERT_TRUE(session.WaitForText(kEndPrompt, 3000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  EXPECT_EQ(session.RowText(1), "before during after");
  session.Send("x");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(pty::SameTermios(session.CurrentTermios(), session.InitialTermios()));
}

// ANSI art written in each board's codes without ANSI, then back in UTF-8
// ANSI, shows on a real terminal emulator the cells the art shows on the
// caller's terminal, in what the board's codes hold (a blank on black the
// same whatever its foreground; the terminal's default colours light grey
// on black). Plain text is left out: without a clear its rows run on from
// the first screen's (the tests of the exports compare its rows).
TEST_F(ViewOnTerminal, AnsiArtThroughEachBoardsCodesShowsTheSameOnATerminal) {
  const std::string art = AnsiArt();
  CallerScreen screen;
  CallerTerminal terminal(screen, [] {});
  for (const char byte : art) terminal.Byte(static_cast<uint8_t>(byte));
  for (const DisplayFormat to : {DisplayFormat::Pipe, DisplayFormat::CtrlA, DisplayFormat::Wildcat,
                                 DisplayFormat::Telegard, DisplayFormat::PcBoard}) {
    const std::string exported = ExportInMemory(art, {.from = DisplayFormat::Ansi, .to = to}).bytes;
    Write("ART", ExportInMemory(exported, {.from = to, .to = DisplayFormat::Utf8}).bytes);
    pty::PtySession session("/bin/cat", {.args = {"ART"}, .cwd = dir_.string(), .rows = CallerScreen::kRows});
    ASSERT_TRUE(session.WaitForExit());
    std::string differences;
    for (int row = 1; row <= CallerScreen::kRows; ++row) {
      for (int column = 1; column <= CallerScreen::kColumns; ++column) {
        const Cell want = Held(screen.At(row, column), to);
        const pty::ScreenCell have = session.At(row, column);
        const Attribute colours(want.attr);
        const int fg = have.fg < 0 ? 7 : have.fg;
        const int bg = have.bg < 0 ? 0 : have.bg;
        const bool same = ShowsNothing(want)
                              ? have.ch == U' ' && bg == 0
                              : have.ch == Cp437ToUnicode(want.ch) && fg == (colours.AnsiForeground() & 7) &&
                                    have.bold == colours.Bright() && bg == colours.AnsiBackground() &&
                                    have.blink == colours.Blinks();
        if (!same && differences.size() < 400) {
          differences += "row " + std::to_string(row) + " column " + std::to_string(column) + "; ";
        }
      }
    }
    EXPECT_EQ(differences, "") << FormatName(to);
  }
}

}  // namespace
}  // namespace yarchrn::testing
