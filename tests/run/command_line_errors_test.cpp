// Failures a sysop causes from the command line, run as cron runs the
// program (no terminal): each ends with one line on standard error that says
// what was wrong and with which file, and the old news is left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/usage_text.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

const std::string kOldNews = "@CLS@\r\nOld news of the board\r\n";
// Words 2 to 5 "a" to "d", which are no options.
const std::string kIgnoredAtoD =
    "yarchrn: word 2 \"a\" ignored: not an option (options start with \"-\")\n"
    "yarchrn: word 3 \"b\" ignored: not an option (options start with \"-\")\n"
    "yarchrn: word 4 \"c\" ignored: not an option (options start with \"-\")\n"
    "yarchrn: word 5 \"d\" ignored: not an option (options start with \"-\")\n";

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class CommandLineErrorsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    root_ = fs::canonical(dir_);
    Write("bbs.cfg", "Harbour Lights BBS\r\nSysop\r\n1\r\n2\r\nNEWS\r\n");
    Write("NEWS", kOldNews);
    Write("tonight.txt", "Door games are back.\r\n");
  }
  std::string At(const std::string& name) const { return (root_ / name).string(); }

  fs::path root_;
};

TEST_F(CommandLineErrorsTest, EachFailureSaysWhatAndWhichFileAndKeepsTheNews) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;  // all of standard error; "{dir}" stands for the test's directory
    std::function<void(const fs::path&)> setUp = nullptr;  // given the directory
  };
  const std::string usage = kUsageText;
  const Case cases[] = {
      {"missing text file", {"-Cbbs.cfg", "-Ftonigth.txt"}, 1,
       usage + "yarchrn: text file \"tonigth.txt\" not found (looked for {dir}/tonigth.txt)\n"},
      {"missing text file with -D", {"-Cbbs.cfg", "-Ftonigth.txt", "-D"}, 1,
       usage + "yarchrn: text file \"tonigth.txt\" not found (looked for {dir}/tonigth.txt)\n"},
      {"a directory named as the text file", {"-Cbbs.cfg", "-Fgen"}, 1,
       usage + "yarchrn: text file \"gen\" is a directory, not a file ({dir}/gen)\n",
       [](const fs::path& d) { fs::create_directory(d / "gen"); }},
      {"missing configuration file", {"-Cnope.cfg", "-Ftonight.txt", "-D"}, 1,
       usage + "yarchrn: configuration file \"nope.cfg\" not found (looked for {dir}/nope.cfg)\n"},
      {"no -C", {"-Ftonight.txt", "-D"}, 1, usage + "yarchrn: no -C option\n"},
      {"-C in a sixth word", {"-Ftonight.txt", "a", "b", "c", "d", "-Cbbs.cfg"}, 1,
       usage + "yarchrn: no -C option among the first five words (the rest are not read)\n" + kIgnoredAtoD +
           "yarchrn: word 6 \"-Cbbs.cfg\" ignored: only the first five words are read\n"},
      {"a blank after -C", {"-C", "bbs.cfg", "-Ftonight.txt"}, 1,
       usage + "yarchrn: no name directly after -C (write it without a blank: -Cbbs.cfg)\n"
               "yarchrn: word 2 \"bbs.cfg\" ignored: not an option (options start with \"-\")\n"},
      {"an unmapped drive", {"-Cq:\\bbs.cfg", "-Ftonight.txt"}, 1,
       usage + "yarchrn: configuration file \"q:\\bbs.cfg\" not found (its drive q: is not mapped: set YARCHRN_DRIVE_Q)\n"},
      {"missing news directory", {"-Cbbs.cfg", "-Ftonight.txt", "-Dx", "-Ngone\\NEWS"}, 255,
       "yarchrn: Path not found while checking that the news file {dir}/gone/NEWS can be written\n"},
      {"a file where the news directory must be", {"-Cbbs.cfg", "-Ftonight.txt", "-D", "-Nplain/NEWS"}, 255,
       "yarchrn: Path not found while checking that the news file {dir}/plain/NEWS can be written\n",
       [](const fs::path& d) { WriteFile(d / "plain", "a file"); }},
      {"a directory where the news file must be", {"-Cbbs.cfg", "-Ftonight.txt", "-Nboard"}, 255,
       "yarchrn: Path/File access error while checking that the news file {dir}/board can be written: a directory, "
       "where a file must be named\n",
       [](const fs::path& d) { fs::create_directory(d / "board"); }},
      {"a read-only news file", {"-Cbbs.cfg", "-Ftonight.txt", "-D", "-NLOCKED"}, 255,
       "yarchrn: Path/File access error while checking that the news file {dir}/LOCKED can be written: read-only "
       "(nobody may write it): make it writable, as on DOS\n",
       [](const fs::path& d) {
         WriteFile(d / "LOCKED", "locked news");
         fs::permissions(d / "LOCKED", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }},
      // The link's target receives the news: its directory is the one that counts.
      {"a link into a missing directory", {"-Cbbs.cfg", "-Ftonight.txt", "-Nlinked"}, 255,
       "yarchrn: Path not found: {dir}/away, while checking that the news file {dir}/linked can be written\n",
       [](const fs::path& d) { fs::create_symlink("away/NEWS", d / "linked"); }},
      {"a wildcard in -N", {"-Cbbs.cfg", "-Ftonight.txt", "-Ngen/*"}, 255,
       "yarchrn: Bad file name while checking that the news file {dir}/gen/* can be written: a wildcard (\"*\" or "
       "\"?\") where one file must be named: write the file's own name\n",
       [](const fs::path& d) {
         fs::create_directory(d / "gen");
         WriteFile(d / "gen" / "NEWS", "news");
       }},
      {"an unmapped drive in -N", {"-Cbbs.cfg", "-Ftonight.txt", "-Nq:\\NEWS"}, 255,
       "yarchrn: Path not found while checking that the news file q:\\NEWS can be written: its drive q: is not "
       "mapped: set YARCHRN_DRIVE_Q\n"},
      {"a configuration that names no news file", {"-Cnameless.cfg", "-Ftonight.txt"}, 255,
       "yarchrn: Bad file name while checking the news file: the configuration names no news file: write its path on the "
       "line after the two numbers, or give -N\n",
       [](const fs::path& d) { WriteFile(d / "nameless.cfg", "Board\r\nx\r\n1\r\n2\r\n\r\n"); }},
      {"a news file named as the saved old news through a link", {"-Cbbs.cfg", "-Ftonight.txt", "-Nsaved"}, 255,
       "yarchrn: News file may not be named Nws.Tmp: {dir}/nws.tmp, while checking the news file\n",
       [](const fs::path& d) { fs::create_symlink("nws.tmp", d / "saved"); }},
      {"a FIFO as the news file", {"-Cbbs.cfg", "-Ftonight.txt", "-Npipe"}, 255,
       "yarchrn: Path/File access error while checking that the news file {dir}/pipe can be written: a device, FIFO or "
       "socket: of the devices only the null device is written; name a plain file\n",
       [](const fs::path& d) { mkfifo((d / "pipe").c_str(), 0644); }},
      {"a news file's name longer than a path can be", {"-Cbbs.cfg", "-Ftonight.txt", "-N" + std::string(5000, 'n')}, 255,
       "yarchrn: Bad file name while checking that the news file {dir}/" + std::string(5000, 'n') +
           " can be written: a name longer than a path can be\n"},
      {"empty text file", {"-Cbbs.cfg", "-Fempty.txt", "-D"}, 255,
       "yarchrn: Input past end of file while reading the text file {dir}/empty.txt\n",
       [](const fs::path& d) { WriteFile(d / "empty.txt", ""); }},
      {"no -F and end of input", {"-Cbbs.cfg", "-D"}, 255,
       "yarchrn: Input past end of file while waiting for a key: the editor needs a terminal, or keys on "
       "standard input\n"},
      {"a configuration that ends early", {"-Cshort.cfg", "-Ftonight.txt", "-D", "-NNEWS"}, 255,
       "yarchrn: Input past end of file while reading the configuration file {dir}/short.cfg\n",
       [](const fs::path& d) { WriteFile(d / "short.cfg", "Board\r\nx\r\n1\r\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setUp) c.setUp(dir_);
    const ProgramResult result = RunProgram(YARCHRN_BINARY, c.args, {.directory = dir_});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    std::string err = c.err;
    for (size_t at = err.find("{dir}"); at != std::string::npos; at = err.find("{dir}")) err.replace(at, 5, root_.string());
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(Read("NEWS"), kOldNews);
    EXPECT_FALSE(fs::exists(dir_ / "Nws.Tmp"));
    EXPECT_FALSE(fs::exists(dir_ / "Nws2.Tmp"));
  }
}

// Bytes that a terminal acts on (a title, the clipboard, a cursor report, a
// line end that fakes a line of its own) in the names a report quotes reach
// standard error as text.
TEST_F(CommandLineErrorsTest, EveryReportEscapesTheNamesItQuotes) {
  const std::string hostile = "\x1B]0;PWNED\x07\x1B]52;c;SGVsbG8=\x07\x1B[6n\nyarchrn:ok\xFF";
  const std::string shown = "\\x1b]0;PWNED\\x07\\x1b]52;c;SGVsbG8=\\x07\\x1b[6n\\x0ayarchrn:ok\\xff";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;  // "{dir}" stands for the test's directory, "{name}" for the escaped name
    std::function<void(const fs::path&)> setUp = nullptr;
  };
  const std::string usage = kUsageText;
  const Case cases[] = {
      {"usage: the configuration file", {"-C" + hostile, "-Ftonight.txt"}, 1,
       usage + "yarchrn: configuration file \"{name}\" not found (looked for {dir}/{name})\n"},
      {"usage: the text file", {"-Cbbs.cfg", "-F" + hostile}, 1,
       usage + "yarchrn: text file \"{name}\" not found (looked for {dir}/{name})\n"},
      {"fatal report", {"-C" + hostile, "-Ftonight.txt", "-NNEWS"}, 255,
       "yarchrn: Input past end of file while reading the configuration file {dir}/{name}\n",
       [&](const fs::path& d) { WriteFile(d / hostile, "Board\r\nx\r\n1\r\n"); }},
      {"loss note", {"-C" + hostile, "-Ftonight.txt"}, 0,
       "yarchrn: {name}: 1 character that code page 437 cannot show became \"?\" (line 1)\n",
       [&](const fs::path& d) { WriteFile(d / hostile, "Caf\xE2\x82\xAC BBS\r\nx\r\n1\r\n2\r\nNEWS\r\n"); }},
      {"ignored word", {"-Cbbs.cfg", "-Ftonight.txt", hostile}, 0,
       "yarchrn: word 3 \"{name}\" ignored: not an option (options start with \"-\")\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setUp) c.setUp(dir_);
    const ProgramResult result = RunProgram(YARCHRN_BINARY, c.args, {.directory = dir_});
    EXPECT_EQ(result.status, c.status);
    std::string err = c.err;
    for (size_t at = err.find("{dir}"); at != std::string::npos; at = err.find("{dir}")) err.replace(at, 5, root_.string());
    for (size_t at = err.find("{name}"); at != std::string::npos; at = err.find("{name}")) err.replace(at, 6, shown);
    EXPECT_EQ(result.err, err);
    Write("NEWS", kOldNews);
  }
}

// A current directory that takes no new file, for root as well: it has been
// removed while the program runs in it.
TEST_F(CommandLineErrorsTest, ACurrentDirectoryThatTakesNoFileStopsBeforeTheTextIsRead) {
  const ProgramResult result =
      RunProgram("/bin/sh",
                 {"-c", "mkdir gone && cd gone && rmdir ../gone && exec \"$0\" \"$@\"", YARCHRN_BINARY,
                  "-C" + At("bbs.cfg"), "-F" + At("tonight.txt"), "-N" + At("NEWS"), "-D"},
                 {.directory = dir_});
  EXPECT_EQ(result.status, 255);
  // The condition is what the system says of a removed directory.
  const std::string line = ": " + At("gone") + ", while checking that the current directory can take Nws.Tmp and Nws2.Tmp\n";
  EXPECT_EQ(result.err.rfind("yarchrn: ", 0), 0u) << result.err;
  ASSERT_GE(result.err.size(), line.size());
  EXPECT_EQ(result.err.substr(result.err.size() - line.size()), line);
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line";
  EXPECT_EQ(Read("NEWS"), kOldNews);
}

TEST_F(CommandLineErrorsTest, NamesAreLookedUpAsTyped) {
  // Two files that differ only in letter case: each name takes its own.
  Write("TONIGHT.TXT", "Upper-case file.\r\n");
  for (const auto& [option, line] : {std::pair{"-Ftonight.txt", "Door games are back."},
                                     std::pair{"-FTONIGHT.TXT", "Upper-case file."},
                                     std::pair{"-FTonight.Txt", "Upper-case file."}}) {
    SCOPED_TRACE(option);
    Write("NEWS", kOldNews);
    const ProgramResult result = RunProgram(YARCHRN_BINARY, {"-Cbbs.cfg", option, "-D"}, {.directory = dir_});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(Read("NEWS").find(line), std::string::npos);
  }
  // A new file gets the name as typed.
  const ProgramResult result = RunProgram(YARCHRN_BINARY, {"-Cbbs.cfg", "-Ftonight.txt", "-Nfresh.news"}, {.directory = dir_});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::is_regular_file(dir_ / "fresh.news"));
  EXPECT_FALSE(fs::exists(dir_ / "FRESH.NEWS"));
}

TEST_F(CommandLineErrorsTest, HelpAndVersionGoToStandardOutput) {
  const ProgramResult help = RunProgram(YARCHRN_BINARY, {"--help"}, {.directory = dir_});
  EXPECT_EQ(help.status, 0);
  std::string expected = kUsageText;
  expected.erase(expected.find("\n  Yarrowick Chronicle ran unsuccessful"));
  EXPECT_EQ(help.out, expected);
  EXPECT_EQ(help.err, "");

  const ProgramResult version = RunProgram(YARCHRN_BINARY, {"--version", "-Cbbs.cfg"}, {.directory = dir_});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "yarchrn 2.00 (Yarrowick Chronicle v2.00)\n");
  EXPECT_EQ(version.err, "");

  // Only as the first word; elsewhere it is a word like any other.
  const ProgramResult later = RunProgram(YARCHRN_BINARY, {"-Cnope.cfg", "--help"}, {.directory = dir_});
  EXPECT_EQ(later.status, 1);
  EXPECT_EQ(later.out, "");
}

}  // namespace
}  // namespace yarchrn
