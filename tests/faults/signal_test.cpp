// The editor in a pseudo-terminal, ended while it waits for a key: by
// SIGTERM, SIGHUP, SIGQUIT, SIGINT or the terminal closing; and a fatal
// error on the way to saving. Each time the terminal gets its settings back
// and a visible cursor, the process is gone, and the news file is as it
// was; whatever the sysop typed is in a file that -F takes (but after
// Ctrl+C's SIGINT), and the report, or a line on standard error unless the
// line hung up, names it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <sys/wait.h>

#include <memory>
#include <tuple>

#include "harness.h"
#include "pty_session.h"
#include "support/small_file_systems.h"
#include "support/temp_dir.h"

namespace yarchrn::faults {
namespace {

const char kOldNews[] = "@X0FOld news, still here.\r\n";
const char kConfig[] = "Signal Board\r\nSysop\r\n1\r\n2\r\nNEWS\r\n";

const char kKeptName[] = "yarchrn-typed-news.txt";
// A title and two lines, typed.
const std::string kTypedKeys = "Spring news\rThe board moves\ron Friday";
// The kept file: the title, then the form's ten lines, each ending in CR LF.
std::string KeptText(const std::string& title, const std::vector<std::string>& lines) {
  std::string text = title + "\r\n";
  for (size_t line = 0; line < 10; ++line) text += (line < lines.size() ? lines[line] : "") + "\r\n";
  return text;
}
std::string TypedText() { return KeptText("Spring news", {"The board moves", "on Friday"}); }

// Where the editor is waiting when the end comes.
struct Moment {
  const char* name;
  std::string keys;      // typed after the title prompt appears
  const char* waitText;  // what the screen shows once they are taken
  bool typed;            // a title or a line was typed: it is kept
  std::string kept;      // then the kept file's bytes
};

const Moment kMoments[] = {
    {"AtTheTitle", "", "Title", false, ""},
    {"InTheTitle", "Spring ne", "Spring ne", true, KeptText("Spring ne", {})},
    {"InTheGrid", kTypedKeys, "on Friday", true, TypedText()},
    {"InTheMenu", kTypedKeys + "\x1b", "(A)bort, (S)ave, (C)ontinue", true, TypedText()},
};

struct Ending {
  const char* name;
  int signal;
  bool hangUp;  // the terminal closes: the kernel sends SIGHUP itself
  bool keeps;   // what was typed is kept; Ctrl+C writes nothing
};

const Ending kEndings[] = {
    {"Sigterm", SIGTERM, false, true},
    {"Sighup", SIGHUP, false, true},
    {"Sigquit", SIGQUIT, false, true},
    {"TerminalClosed", SIGHUP, true, true},
    {"Sigint", SIGINT, false, false},
};

class EditorSignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int test = 0;
    dir_ = MakeTempDir("signal-" + std::to_string(++test));
    work_ = dir_;
    WriteBytes(dir_ / "BBS.CFG", kConfig);
    WriteBytes(dir_ / "NEWS", kOldNews);
  }
  void TearDown() override {
    session_.reset();
    mounts_.UnmountAll();
    if (!dir_.empty()) RemoveTempDir(dir_);
  }

  void Open(std::vector<std::string> env = {}) {
    session_ = std::make_unique<pty::PtySession>(
        YARCHRN_BINARY, pty::SessionOptions{.args = {"-CBBS.CFG"}, .env = std::move(env), .cwd = work_.string()});
    ASSERT_TRUE(session_->WaitForText("Title"));
    ASSERT_TRUE(session_->WaitForQuiet(100));
    // Else the checks of the restored terminal would prove nothing.
    ASSERT_FALSE(pty::SameTermios(session_->InitialTermios(), session_->CurrentTermios())) << "not in raw mode";
  }

  // Types keys one at a time; a lone Esc is told from a sequence by the
  // pause after it.
  void Type(const std::string& keys) {
    for (char key : keys) {
      session_->Send(std::string(1, key));
      if (key == '\x1b') session_->WaitForQuiet(100);
    }
    session_->WaitForQuiet(100);
  }

  void ExpectTerminalRestored() {
    EXPECT_TRUE(pty::SameTermios(session_->InitialTermios(), session_->CurrentTermios()))
        << "the terminal's settings were not put back";
    EXPECT_TRUE(session_->CursorVisible()) << "the cursor was left hidden";
  }

  // The kept file holds what was typed, is the runner's alone, and -F of
  // it installs those lines in front of the old news.
  void ExpectKeptAndInstallable(const fs::path& kept, const fs::path& news, const std::string& typed = TypedText()) {
    ASSERT_TRUE(fs::exists(kept)) << kept;
    EXPECT_EQ(ReadBytes(kept), typed);
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    const Outcome again = RunProgram(Launch{.dir = work_, .args = {"-CBBS.CFG", "-F" + kept.string()}});
    EXPECT_EQ(again.status, 0) << again.err;
    const std::string installed = ReadBytes(news);
    for (size_t at = 0, end; (end = typed.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = typed.substr(at, end - at);
      if (!line.empty()) {
        EXPECT_NE(installed.find(line), std::string::npos) << line << " not in " << installed;
      }
    }
    EXPECT_NE(installed.find(kOldNews), std::string::npos) << installed;
  }

  fs::path dir_;
  fs::path work_;  // the run's current directory
  std::unique_ptr<pty::PtySession> session_;
  SmallFileSystems mounts_;
};

class EndedWhileWaitingTest : public EditorSignalTest,
                              public ::testing::WithParamInterface<std::tuple<Moment, Ending>> {};

TEST_P(EndedWhileWaitingTest, RestoresTheTerminalAndKeepsWhatWasTyped) {
  const auto& [moment, ending] = GetParam();
  Open();
  Type(moment.keys);
  ASSERT_TRUE(session_->WaitForText(moment.waitText));
  if (ending.hangUp) {
    session_->HangUp();
  } else {
    session_->Signal(ending.signal);
  }
  const std::optional<int> status = session_->WaitForExit(5000);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == ending.signal)
      << "wait status " << *status << ": the signal should end the run as it would have without a handler";
  if (!ending.hangUp) ExpectTerminalRestored();
  EXPECT_TRUE(FileHolds(dir_ / "NEWS", kOldNews)) << "the news file changed";
  if (!moment.typed || !ending.keeps) {
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"BBS.CFG", "NEWS"}));
    return;
  }
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"BBS.CFG", "NEWS", kKeptName}));
  // Told below the restored screen; after a hang-up nobody would read it.
  const std::string note = "the typed news is kept in " + (dir_ / kKeptName).string();
  if (ending.signal == SIGHUP) {
    EXPECT_EQ(session_->Output().find("typed news"), std::string::npos);
  } else {
    EXPECT_NE(session_->Output().find(note), std::string::npos) << session_->Output();
  }
  ExpectKeptAndInstallable(dir_ / kKeptName, dir_ / "NEWS", moment.kept);
}

INSTANTIATE_TEST_SUITE_P(
    MomentsAndEndings, EndedWhileWaitingTest, ::testing::Combine(::testing::ValuesIn(kMoments), ::testing::ValuesIn(kEndings)),
    [](const ::testing::TestParamInfo<std::tuple<Moment, Ending>>& info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// Fills a file system until it takes no more.
void Fill(const fs::path& file) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  close(fd);
}

// The install fails after the sysop typed and saved: the fatal report waits
// for a key; a key ends the run with status 255, and a terminal that closes
// instead ends it too. The current directory is work/, the news file
// board/NEWS; a full current directory keeps the typed news in board/, and
// with board/ full as well, in $HOME.
enum class Room {
  Plenty,
  SmallWork,  // work/ is a small file system of its own
  SmallBoth,  // work/ and board/ are on one small file system
};

struct Failure {
  const char* name;
  Room room;
  void (*spoil)(const fs::path& work, const fs::path& board);  // while the sysop types
  const char* keptIn;  // "work", "board" or "home"
  bool hangUp;         // the terminal closes at the report
};

const Failure kFailures[] = {
    {"BlockNameIsADirectory", Room::Plenty,
     [](const fs::path& work, const fs::path&) { fs::create_directory(work / "Nws2.Tmp"); }, "work", false},
    {"BlockNameIsADirectoryThenTerminalClosed", Room::Plenty,
     [](const fs::path& work, const fs::path&) { fs::create_directory(work / "Nws2.Tmp"); }, "work", true},
    {"NewsFileIsADirectory", Room::Plenty,
     [](const fs::path&, const fs::path& board) {
       fs::remove(board / "NEWS");
       fs::create_directory(board / "NEWS");
     },
     "work", false},
    {"CurrentDirectoryFull", Room::SmallWork, [](const fs::path& work, const fs::path&) { Fill(work / "filler"); }, "board", false},
    {"BothDirectoriesFull", Room::SmallBoth, [](const fs::path& work, const fs::path&) { Fill(work / "filler"); }, "home", false},
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

class FatalInTheEditorTest : public EditorSignalTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FatalInTheEditorTest, ReportsRestoresTheTerminalAndKeepsWhatWasTyped) {
  const Failure& failure = GetParam();
  const fs::path board = dir_ / "room" / "board";
  work_ = failure.room == Room::SmallBoth ? dir_ / "room" / "work" : dir_ / "work";
  if (failure.room != Room::Plenty && !mounts_.Mount(failure.room == Room::SmallBoth ? dir_ / "room" : work_, 256)) {
    GTEST_SKIP() << "cannot mount a small tmpfs here, so no full file system is tried";
  }
  fs::create_directories(work_);
  fs::create_directories(board);
  fs::create_directories(dir_ / "home");
  WriteBytes(work_ / "BBS.CFG", ConfigText("Signal Board", (board / "NEWS").string()));
  WriteBytes(board / "NEWS", kOldNews);
  Open({"HOME=" + (dir_ / "home").string()});
  Type(kTypedKeys);
  failure.spoil(work_, board);
  Type("\x1b");
  ASSERT_TRUE(session_->WaitForText("(A)bort, (S)ave, (C)ontinue"));
  Type("s\r");
  ASSERT_TRUE(session_->WaitForText("Hit any key to return to system", 10000));
  // The report, broken at blanks over the rows.
  std::string report;
  for (int row = 1; row <= session_->Rows(); ++row) report += session_->RowText(row) + " ";
  const fs::path where = failure.keptIn == std::string("work")    ? work_
                         : failure.keptIn == std::string("board") ? board
                                                                  : dir_ / "home";
  const fs::path kept = where / kKeptName;
  EXPECT_NE(report.find("the typed news is kept in " + kept.string() + ": run again with -F" + kept.string()),
            std::string::npos)
      << report;
  if (failure.hangUp) {
    session_->HangUp();
  } else {
    session_->Send("x");
  }
  const std::optional<int> status = session_->WaitForExit(5000);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  if (!failure.hangUp) {
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 255) << "wait status " << *status;
    ExpectTerminalRestored();
  }
  // The copy of the old news may stay after a failed save, whole.
  for (const std::string& name : Entries(work_)) {
    EXPECT_TRUE(name == "BBS.CFG" || name == "Nws2.Tmp" || name == "Nws.Tmp" || name == "filler" || name == kKeptName)
        << name;
  }
  if (fs::exists(work_ / "Nws.Tmp")) {
    EXPECT_TRUE(FileHolds(work_ / "Nws.Tmp", kOldNews));
  }
  if (fs::is_directory(board / "NEWS")) {
    EXPECT_TRUE(fs::is_empty(board / "NEWS"));
    fs::remove(board / "NEWS");
    WriteBytes(board / "NEWS", kOldNews);
  }
  EXPECT_TRUE(FileHolds(board / "NEWS", kOldNews)) << "the news file changed";
  // Room again for the run that installs the kept news.
  fs::remove(work_ / "filler");
  fs::remove(work_ / "Nws2.Tmp");
  ExpectKeptAndInstallable(kept, board / "NEWS");
}

INSTANTIATE_TEST_SUITE_P(WaysToFail, FatalInTheEditorTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace yarchrn::faults
