// The news editor in a pseudo-terminal: keys typed as xterm sends them, the
// screen read back cell by cell and the news file compared with a run of the
// same keys against the console model.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "control/run.h"
#include "platform/run/fatal.h"
#include "platform/terminal/scan_codes.h"
#include "pty_session.h"
#include "screen_match.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;
using pty::PtySession;

// One key press: the bytes a terminal sends and the key the program sees.
struct Press {
  std::string bytes;
  Key pc;
};

Press Pressed(char c) { return {std::string(1, c), Char(c)}; }
const Press kEnter{"\r", kKeyEnter}, kEsc{"\x1b", kKeyEsc}, kTab{"\t", kKeyTab}, kBackspace{"\x7f", kKeyBackspace};
const Press kUpKey{"\x1b[A", Key::Extended(kUp)}, kRightKey{"\x1b[C", Key::Extended(kRight)};
const Press kDownKey{"\x1b[B", Key::Extended(kDown)};
const Press kEndKey{"\x1b[F", Key::Extended(kEnd)}, kF1Key{"\x1bOP", Key::Extended(kF1)};
const Press kPageUpKey{"\x1b[5~", Key::Extended(kPageUp)}, kPageDownKey{"\x1b[6~", Key::Extended(kPageDown)};
const Press kShiftTabKey{"\x1b[Z", Key::Extended(kShiftTab)};
const Press kHomeKey{"\x1b[H", Key::Extended(kHome)}, kDeleteKey{"\x1b[3~", Key::Extended(kDelete)};

std::vector<Press> Typed(const std::string& text) {
  std::vector<Press> keys;
  for (char c : text) keys.push_back(Pressed(c));
  return keys;
}

std::vector<Press> Join(std::initializer_list<std::vector<Press>> parts) {
  std::vector<Press> keys;
  for (const auto& p : parts) keys.insert(keys.end(), p.begin(), p.end());
  return keys;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const char kOldNews[] = "@X0FOld news stays below.\r\n";

// A fresh directory with a configuration and an old news file.
fs::path Board() {
  const fs::path dir = MakeTempDir("editor");
  std::ofstream(dir / "BBS.CFG", std::ios::binary) << "Harbour Lights BBS\r\nSysop\r\n1\r\n2\r\nNEWS\r\n";
  std::ofstream(dir / "NEWS", std::ios::binary) << kOldNews;
  return dir;
}

// The same keys through the run sequence against the console model, in a
// board directory of its own: the screen where the keys run out (or where
// the run ended), with the news file it left.
struct ModelRun {
  Console console;
  std::string news;
};

ModelRun RunModel(const std::vector<Press>& keys) {
  const fs::path dir = Board();
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  ModelRun model;
  std::deque<Key> pcKeys;
  for (const Press& k : keys) pcKeys.push_back(k.pc);
  ScriptedKeyboard keyboard(pcKeys);
  FixedClock clock("01-02-2026", "03:04:05");
  Files files;
  Platform platform{model.console, keyboard, clock, files};
  auto run = std::make_unique<RunState>();
  try {
    RunSequence(platform, *run, "-CBBS.CFG");
  } catch (const RunEnd&) {
  } catch (const FatalError&) {
    // The keys ran out: the model waits where the session waits.
  }
  fs::current_path(back);
  model.news = ReadFile(dir / "NEWS");
  fs::remove_all(dir);
  return model;
}

// Replaces the first run of the text that has the shape ('9' for any digit,
// anything else for itself).
std::string ReplaceShaped(std::string text, const std::string& shape, const std::string& by) {
  auto fits = [&](size_t at) {
    for (size_t i = 0; i < shape.size(); ++i) {
      const char c = text[at + i];
      if (shape[i] == '9' ? (c < '0' || c > '9') : c != shape[i]) return false;
    }
    return true;
  };
  for (size_t at = 0; at + shape.size() <= text.size(); ++at) {
    if (fits(at)) return text.replace(at, shape.size(), by);
  }
  return text;
}

// The header's date and time come from the system clock: set them to the
// model's fixed ones.
std::string MaskClock(const std::string& news) {
  return ReplaceShaped(ReplaceShaped(news, "@X7199-99-9999", "@X7101-02-2026"), "@X7F99:99 @X7F", "@X7F03:04 @X7F");
}

class EditorSession : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = Board();
    ASSERT_FALSE(dir.empty());
    session = std::make_unique<PtySession>(YARCHRN_BINARY,
                                           pty::SessionOptions{.args = {"-CBBS.CFG"}, .cwd = dir, .rows = 30});
    ASSERT_TRUE(session->WaitForText("Title"));
    ASSERT_TRUE(session->WaitForQuiet(100));
  }
  void TearDown() override { fs::remove_all(dir); }

  void Send(const std::vector<Press>& keys) {
    for (const Press& k : keys) {
      session->Send(k.bytes);
      // A lone Esc is told from a sequence by the pause after it.
      if (k.bytes == "\x1b") session->WaitForQuiet(100);
    }
  }
  void ExpectScreen(const std::vector<Press>& keys) {
    EXPECT_EQ(pty::ScreenDifferences(*session, RunModel(keys).console), "");
  }

  fs::path dir;
  std::unique_ptr<PtySession> session;
};

TEST_F(EditorSession, TypedNewsIsSavedThroughTheMenu) {
  ExpectScreen({});
  EXPECT_TRUE(session->CursorVisible()) << "where the title's first character goes";
  EXPECT_EQ(session->CursorRow(), 9);
  EXPECT_EQ(session->CursorColumn(), 13);

  const std::vector<Press> title = Join({Typed("Spring news"), {kEnter}});
  const std::vector<Press> editing = Join({
      Typed("Hello"), {kEnter}, Typed("World"), {kBackspace, kTab}, Typed("!"),  // rows 10 and 11
      {kPageDownKey, kEndKey}, Typed("ZY"),                                      // an empty row's End: column 3
      {kPageUpKey, kEndKey}, Typed("e"),                                         // after "Hello"
      {kUpKey, kHomeKey, kRightKey, kRightKey, kDeleteKey, kF1Key}, Typed("\x02"),  // F1 is refused
      {kShiftTabKey},
  });
  Send(title);
  Send(editing);
  ASSERT_TRUE(session->WaitForQuiet(100));
  ExpectScreen(Join({title, editing}));
  EXPECT_TRUE(session->CursorVisible());
  EXPECT_EQ(session->CursorRow(), 10);
  EXPECT_EQ(session->CursorColumn(), 3);

  Send({kEsc});
  ASSERT_TRUE(session->WaitForText("(A)bort, (S)ave, (C)ontinue"));
  ASSERT_TRUE(session->WaitForQuiet(100));
  ExpectScreen(Join({title, editing, {kEsc}}));
  EXPECT_TRUE(session->CursorVisible()) << "where the answer goes";
  EXPECT_EQ(session->CursorRow(), 23);
  EXPECT_EQ(session->CursorColumn(), 41);

  const std::vector<Press> save = Typed("s\r");
  Send(save);
  const auto status = session->WaitForExit();
  ASSERT_TRUE(status);
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);

  const std::string news = ReadFile(dir / "NEWS");
  EXPECT_EQ(MaskClock(news), RunModel(Join({title, editing, {kEsc}, save})).news);
  EXPECT_NE(news.find("Title: Spring news"), std::string::npos);
  EXPECT_NE(news.find("@X1FHe\x02oe" + Text(72, ' ') + "@X19"), std::string::npos);
  EXPECT_NE(news.find("@X1FZY" + Text(75, ' ') + "@X19"), std::string::npos);
  EXPECT_NE(news.find("@X1FWorl   !" + Text(69, ' ') + "@X19"), std::string::npos);
  EXPECT_EQ(news.substr(news.size() - sizeof kOldNews), kOldNews + std::string("\x1a"));
  EXPECT_FALSE(fs::exists(dir / "Nws.Tmp"));
  EXPECT_FALSE(fs::exists(dir / "Nws2.Tmp"));
}

TEST_F(EditorSession, AbortLeavesTheNewsFileAsItWas) {
  const std::vector<Press> keys = Join({Typed("Lost\r"), Typed("never saved"), {kEsc}, Typed("a\r")});
  Send(keys);
  const auto status = session->WaitForExit();
  ASSERT_TRUE(status);
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(pty::ScreenDifferences(*session, RunModel(keys).console), "") << "a black screen";
  EXPECT_EQ(ReadFile(dir / "NEWS"), kOldNews);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no files written";
}

size_t Bells(const std::string& output) { return static_cast<size_t>(std::count(output.begin(), output.end(), '\a')); }

// Typed in UTF-8, as a Linux terminal sends it: a character that code page
// 437 has is stored as its byte; one it lacks is refused with a beep.
TEST_F(EditorSession, CharactersBeyondAsciiAreStoredInCodePage437OrRefusedWithABeep) {
  const Press eAcute{"\xC3\xA9", Char('\x82')}, pound{"\xC2\xA3", Char('\x9C')};
  const Press euro{"\xE2\x82\xAC", kRefusedCharacter}, dash{"\xE2\x80\x94", kRefusedCharacter};
  auto beepsOf = [&](const std::vector<Press>& keys) {
    const size_t before = Bells(session->Output());
    Send(keys);
    EXPECT_TRUE(session->WaitForQuiet(100));
    return Bells(session->Output()) - before;
  };
  const std::vector<Press> title = Join({Typed("Caf"), {eAcute, dash}, {kEnter}});
  EXPECT_EQ(beepsOf(Join({Typed("Caf"), {eAcute}})), 0u);
  EXPECT_EQ(beepsOf({dash}), 1u) << "refused in the title";
  EXPECT_EQ(beepsOf({kEnter}), 0u);
  const std::vector<Press> editing = {pound, euro, Pressed('x')};
  EXPECT_EQ(beepsOf({pound}), 0u);
  EXPECT_EQ(beepsOf({euro}), 1u) << "refused in the grid";
  EXPECT_EQ(beepsOf({Pressed('x')}), 0u);
  ExpectScreen(Join({title, editing}));
  EXPECT_EQ(session->CursorColumn(), 5) << "the refused character took no cell";

  const std::vector<Press> save = Join({{kEsc}, Typed("s\r")});
  Send(save);
  const auto status = session->WaitForExit();
  ASSERT_TRUE(status);
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  const std::string news = ReadFile(dir / "NEWS");
  EXPECT_EQ(MaskClock(news), RunModel(Join({title, editing, save})).news);
  EXPECT_NE(news.find("Title: Caf\x82" + Text(63, ' ') + "@X19"), std::string::npos);
  EXPECT_NE(news.find("@X1F\x9Cx" + Text(75, ' ') + "@X19"), std::string::npos);
}

}  // namespace
}  // namespace yarchrn

namespace yarchrn {
namespace {

// What a sysop meets at the editor's keys, one case per behaviour: each run
// in a pseudo-terminal of its own, its screen compared cell by cell with the
// same keys through the console model, its saved news with the model's.
struct KeysCase {
  const char* name;
  std::vector<std::string> env;  // on top of LC_ALL=C.UTF-8
  std::vector<Press> underNote;    // typed while the window is too small, then it grows
  std::vector<Press> keys;         // the title and the editing, as the program takes them
  int cursorRow, cursorColumn;   // where the cursor shows after the keys
  size_t beeps;
  std::string row;  // a text row of the saved block; empty: not saved
};

Press Refused(char byte) { return {std::string(1, byte), kRefusedCharacter}; }

std::string TextRow(const std::string& line) {
  return "@X10\xB3 @X1F" + line + std::string(77 - line.size(), ' ') + "@X19\xB3";
}

TEST(EditorKeysSession, EachKeyAsTheSysopExpects) {
  const std::string seventy = "abcdefghij" "abcdefghij" "abcdefghij" "abcdefghij" "abcdefghij" "abcdefghij"
                              "abcdefghij";
  const KeysCase cases[] = {
      {"a full row keeps its 76 columns", {}, {}, Join({Typed("T\r" + seventy + "XYZ12345")}), 11, 5, 0,
       TextRow(seventy + "XYZ123")},
      {"text only in columns 77 and 78 is a line", {}, {},
       Join({Typed("T\r"), {kDownKey}, std::vector<Press>(74, kRightKey), Typed("yz")}), 12, 3, 0,
       TextRow(std::string(74, ' ') + "yz")},
      {"Delete pulls the line left, End goes after it", {}, {},
       Join({Typed("T\rHello world"), {kHomeKey}, std::vector<Press>(5, kRightKey), {kDeleteKey, kEndKey},
             Typed("!")}),
       10, 14, 0, TextRow("Helloworld!")},
      {"the cursor shows in the title", {}, {}, Typed("Spr"), 9, 16, 0, ""},
      {"keys under the too-small note are refused", {}, Join({Typed("xy\r"), {kUpKey, kDeleteKey}}),
       Typed("T\rok"), 10, 5, 5, TextRow("ok")},
      {"Ctrl+L under the note is no refused key", {}, {Pressed('\x0c')}, Typed("T\rok"), 10, 5, 0, TextRow("ok")},
      {"LANG=C: UTF-8 bytes are refused", {"LC_ALL=", "LC_CTYPE=", "LANG=C"}, {},
       Join({Typed("T\rCaf"), {Refused('\xC3'), Refused('\xA9')}, Typed("e")}), 10, 7, 2, TextRow("Cafe")},
      {"LANG=C: Ctrl+A, whose glyph would show as \"?\", is refused", {"LC_ALL=", "LC_CTYPE=", "LANG=C"}, {},
       Join({Typed("T\ra"), {Refused('\x01')}, Typed("b")}), 10, 5, 1, TextRow("ab")},
      {"a UTF-8 locale that is not installed", {"LC_ALL=", "LC_CTYPE=", "LANG=xx_YY.UTF-8"}, {},
       Join({Typed("T\rCaf"), {{"\xC3\xA9", Char('\x82')}}}), 10, 7, 0, TextRow("Caf\x82")},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = Board();
    const bool small = !c.underNote.empty();
    PtySession session(YARCHRN_BINARY, {.args = {"-CBBS.CFG"}, .env = c.env, .cwd = dir, .rows = small ? 20 : 25,
                                        .columns = small ? 60 : 80});
    if (small) {
      ASSERT_TRUE(session.WaitForText("Please make the window at least 80 x 24"));
      for (const Press& k : c.underNote) session.Send(k.bytes);
      ASSERT_TRUE(session.WaitForQuiet(100));
      session.Resize(25, 80);
    }
    ASSERT_TRUE(session.WaitForText("Title"));
    ASSERT_TRUE(session.WaitForQuiet(100));
    for (const Press& k : c.keys) session.Send(k.bytes);
    ASSERT_TRUE(session.WaitForQuiet(100));
    const bool utf8 = c.env.empty() || c.env.back() != "LANG=C";
    EXPECT_EQ(pty::ScreenDifferences(session, RunModel(c.keys).console, {.utf8 = utf8}), "");
    EXPECT_TRUE(session.CursorVisible());
    EXPECT_EQ(session.CursorRow(), c.cursorRow);
    EXPECT_EQ(session.CursorColumn(), c.cursorColumn);
    EXPECT_EQ(Bells(session.Output()), c.beeps);
    if (!c.row.empty()) {
      session.Send("\x1b");
      session.WaitForQuiet(100);
      session.Send("s\r");
      const auto status = session.WaitForExit();
      ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
      const std::string news = ReadFile(dir / "NEWS");
      EXPECT_EQ(MaskClock(news), RunModel(Join({c.keys, {kEsc}, Typed("s\r")})).news);
      EXPECT_NE(news.find(c.row), std::string::npos) << news;
    }
    fs::remove_all(dir);
  }
}

// With standard output redirected nothing is drawn and the terminal keeps
// its line discipline, which makes Enter a line feed: that is Enter then,
// as in keys from a file, and the typed news is saved.
TEST(EditorKeysSession, OutputRedirectedTakesEnterAsTheTerminalSendsIt) {
  const fs::path dir = Board();
  PtySession session("/bin/sh", {.args = {"-c", "exec \"$0\" -CBBS.CFG >out", YARCHRN_BINARY}, .cwd = dir});
  session.Send("T\rhello\r\x1bs\r");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_NE(ReadFile(dir / "NEWS").find("hello"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "out"), "");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace yarchrn
