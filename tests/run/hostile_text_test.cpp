// Every report, note and usage error of the three programs, fed a name and a
// word made of what a terminal acts on (a window title, a status report
// request, a C1 control, a right-to-left override, a byte that is not
// UTF-8): what they write quotes it escaped once, and nothing they write
// acts on the terminal that shows it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/codes/cp437.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

const std::string kHostile = "\x1B]0;t\x07\x1B[5n\xC2\x9B\xE2\x80\xAE\xFF";
const std::string kShown = "\\x1b]0;t\\x07\\x1b[5n\\xc2\\x9b\\xe2\\x80\\xae\\xff";
const std::string kBoard = "Harbour Lights BBS\r\nSysop\r\n1\r\n2\r\n";

// What in the output a terminal would act on or could not read as UTF-8,
// with where it is; empty when there is nothing.
std::string FirstActingByte(const std::string& out) {
  for (size_t at = 0; at < out.size();) {
    char32_t c = 0;
    const int length = Utf8Sequence(out, at, &c);
    const bool acts = length <= 0 || (c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F) ||
                      (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    if (acts) return "byte " + std::to_string(static_cast<unsigned char>(out[at])) + " at " + std::to_string(at);
    at += static_cast<size_t>(length);
  }
  return {};
}

class HostileTextTest : public TempDirTest {
 protected:
  // Holds the lock of the directory as another run would, until the end of
  // the test.
  void HoldLock(const std::string& directory) {
    held_ = open(Path(directory + "/.yarchrn.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held_, 0);
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(held_, F_OFD_SETLK, &lock), 0);
  }
  void TearDown() override {
    if (held_ >= 0) close(held_);
    TempDirTest::TearDown();
  }

 private:
  int held_ = -1;
};

TEST_F(HostileTextTest, NoReportOfAnyProgramCarriesAByteATerminalActsOn) {
  const std::string news = YARCHRN_NEWS_BINARY, view = YARCHRN_VIEW_BINARY, yarchrn = YARCHRN_BINARY;
  const std::string locked = "locked" + kHostile;  // a directory whose lock another run holds
  Write("one.txt", "Door games are back.\r\n");
  Write("bbs.cfg", kBoard + kHostile + "\r\n");
  Write("wild.cfg", kBoard + kHostile + "*\r\n");
  Write("euro" + kHostile + ".cfg", "Caf\xE2\x82\xAC BBS\r\nx\r\n1\r\n2\r\nNEWS\r\n");
  Write("short" + kHostile + ".cfg", "Board\r\nx\r\n1\r\n");
  Write("plain" + kHostile, "News written by hand\r\n");
  Write("macro" + kHostile, "@USER@ is on\r\n");
  fs::create_directory(dir_ / ("dir" + kHostile));
  fs::create_directory(dir_ / locked);
  Write(locked + "/NEWS", "Old news\r\n");
  HoldLock(locked);
  // The news file: a block that yarchrn put in front of it.
  ASSERT_EQ(RunProgram(yarchrn, {"-Cbbs.cfg", "-Fone.txt"}, {.directory = dir_}).status, 0);

  struct Case {
    const char* report;
    std::string program;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"unknown option", news, {"--" + kHostile, "list", "NEWS"}},
      {"unknown command", news, {kHostile, "NEWS"}},
      {"an entry's number", news, {"keep", kHostile, "NEWS"}},
      {"days", news, {"keep", "--days", kHostile, "NEWS"}},
      {"too many words", news, {"list", "NEWS", kHostile}},
      {"a missing news file", news, {"list", "missing" + kHostile}},
      {"a directory", news, {"list", "dir" + kHostile}},
      {"a wildcard", news, {"list", kHostile + "*"}},
      {"a wildcard from the configuration", news, {"-C", "wild.cfg", "list"}},
      {"a missing configuration", news, {"-C", "missing" + kHostile, "list"}},
      {"no blocks, kept whole", news, {"keep", "1", "plain" + kHostile}},
      {"no such entry", news, {"drop", "5", kHostile}},
      {"the archive is the news", news, {"keep", "1", "--archive", kHostile, kHostile}},
      {"the lock, waited for", news, {"keep", "1", locked + "/NEWS"}},
      {"the feed's lock", news, {"feed", "--output", locked + "/feed.xml", kHostile}},
      {"unknown option", view, {"--" + kHostile, "one.txt"}},
      {"page length", view, {"--page-length", kHostile, "one.txt"}},
      {"a macro's value", view, {"--set", kHostile, "one.txt"}},
      {"a format", view, {"--to", kHostile, "one.txt"}},
      {"a missing file", view, {"missing" + kHostile}},
      {"an export note", view, {"--to", "ansi", "--keep-macros", "--output", "out.ans", "macro" + kHostile}},
      {"an output that cannot be written", view, {"--to", "ansi", "--output", "missing" + kHostile + "/out", "one.txt"}},
      {"the output's lock", view, {"--to", "ansi", "--output", locked + "/out", "one.txt"}},
      {"an ignored word", yarchrn, {"-Cbbs.cfg", "-Fone.txt", kHostile}},
      {"a missing configuration", yarchrn, {"-Cmissing" + kHostile, "-Fone.txt"}},
      {"a fatal report", yarchrn, {"-Cshort" + kHostile + ".cfg", "-Fone.txt", "-NNEWS"}},
      {"a loss note", yarchrn, {"-Ceuro" + kHostile + ".cfg", "-Fone.txt"}},
      {"the news file's lock", yarchrn, {"-Cbbs.cfg", "-Fone.txt", "-N" + locked + "/NEWS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fs::path(c.program).filename().string() + ": " + c.report);
    const ProgramResult result =
        RunProgram(c.program, c.args, {.directory = dir_, .environment = {{"YARCHRN_LOCK_WAIT", "1"}}});
    EXPECT_NE(result.err.find(kShown), std::string::npos) << "quoted escaped once: " << result.err;
    EXPECT_EQ(FirstActingByte(result.err), "") << result.err;
    EXPECT_EQ(FirstActingByte(result.out), "") << result.out;
  }
}

}  // namespace
}  // namespace yarchrn
