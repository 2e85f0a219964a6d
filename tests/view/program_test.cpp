// The built viewer with standard output not a terminal, and the ways it
// refuses to start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"
#include "view/view_options.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

class ViewProgram : public TempDirTest {
 protected:
  ProgramResult Run(const std::vector<std::string>& args) {
    return RunProgram(YARCHRN_VIEW_BINARY, args, {.directory = dir_});
  }
};

TEST_F(ViewProgram, WritesTheScreenRowsAsUtf8WithSgrUpToTheFirstCtrlZ) {
  Write("NEWS", "@CLS@\r\n@X1F\xDA\xC4\xBF@X07 ok\r\n@MORE@" + std::string(78, 'x') + "@X4Eyz\r\n\x1A" "after");
  const ProgramResult result = Run({"NEWS"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "\n"
            "\x1B[0;97;44m┌─┐\x1B[0;37;40m ok\x1B[0m\n"
            "\x1B[0;37;40m" + std::string(78, 'x') + "\x1B[0;93;41myz\x1B[0m\n");
}

TEST_F(ViewProgram, PipedMacrosAndAnsiBecomeTheRowsACallerSees) {
  Write("NEWS", "History Of @BOARDNAME:12C@@POS:20@|\r\n\x1B[1;33m@USER@\x1B[0m on @DATE@ @NOSUCH@\r\n@MORE@\x1B[A*");
  const ProgramResult result =
      Run({"--board", "Yarrowick", "--user=Zo\xC3\xAB", "--set", "date=12-24-26", "--page-length", "1", "NEWS"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "\x1B[0;37;40mHistory Of  Yarrowick  |\x1B[0m\n"
            "\x1B[0;37;40m*\x1B[0;93;40mo\xC3\xAB\x1B[0;37;40m on 12-24-26 @NOSUCH@\x1B[0m\n");
}

TEST_F(ViewProgram, ALowerCaseNameFindsTheFileAsDosWould) {
  Write("NEWS", "hi");
  const ProgramResult result = Run({"news"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "\x1B[0;37;40mhi\x1B[0m\n");
}

// A usage error: the line that says why, the usage synopsis, status 2.
TEST_F(ViewProgram, AWrongCommandLineIsAUsageErrorWithTheSynopsis) {
  Write("NEWS", "hi");
  struct Case {
    std::vector<std::string> args;
    std::string why;
  };
  const Case cases[] = {
      {{}, "no file named"},
      {{"NEWS", "NEWS"}, "only one file at a time"},
      {{"--page-length", "x", "NEWS"}, "--page-length needs a number of rows from 0 to 9999, not \"x\""},
      {{"--set", "USER", "NEWS"}, "--set needs MACRO=VALUE with a macro name of letters and digits, not \"USER\""},
      {{"--set", "pos=3", "NEWS"}, "--set: @POS@ is an action macro and has no value"},
      {{"--colour", "NEWS"}, "unknown option --colour"},
      {{"--html=yes", "NEWS"}, "--html takes no value"},
      {{"--to", "mystic", "NEWS"},
       "--to needs one of ansi, utf8, pipe, ctrl-a, wildcat, telegard, plain, pcboard, not \"mystic\""},
      {{"--keep-macros", "NEWS"}, "--keep-macros goes with --to"},
      {{"--output", "x", "NEWS"}, "--output goes with --to or --html"},
      {{"--html", "--to", "ansi", "NEWS"}, "--html and --to write different things: give one"},
      {{"--sauce", "NEWS"}, "--sauce goes with --to ansi or --to utf8"},
      {{"--to", "pipe", "--sauce", "NEWS"}, "--sauce goes with --to ansi or --to utf8"},
      {{"--html", "--sauce", "NEWS"}, "--sauce goes with --to ansi or --to utf8"},
      {{"NEWS", "--board"}, "--board needs a value"},
      // What a word holds that a terminal acts on is shown as text.
      {{"--\x1B]52;c;SGVsbG8\x07", "NEWS"}, "unknown option --\\x1b]52;c;SGVsbG8\\x07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProgramResult result = Run(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "yarchrn-view: " + c.why + "\n" + kViewUsage);
  }
}

TEST_F(ViewProgram, AFileThatCannotBeReadIsRefusedWithAMessageAndStatusOne) {
  Write("LOCKED", "hi");
  fs::create_directories(dir_ / "news.d");
  fs::permissions(dir_ / "LOCKED", fs::perms::none);
  struct BadCase {
    std::vector<std::string> args;
    std::string message;
  };
  std::vector<BadCase> cases = {
      {{"MISSING"}, "yarchrn-view: cannot open MISSING: No such file or directory\n"},
      {{"news.d"}, "yarchrn-view: cannot open news.d: Is a directory\n"},
      {{"nowhere/NEWS"}, "yarchrn-view: cannot open nowhere/NEWS: No such file or directory\n"},
      {{"--", "--help"}, "yarchrn-view: cannot open --help: No such file or directory\n"},
      // What a name holds that a terminal acts on is shown as text.
      {{"\x1B]0;PWNED\x07\x1B[6n\xFF"}, "yarchrn-view: cannot open \\x1b]0;PWNED\\x07\\x1b[6n\\xff: No such file or directory\n"},
  };
  if (geteuid() != 0) cases.push_back({{"LOCKED"}, "yarchrn-view: cannot open LOCKED: Permission denied\n"});
  for (const BadCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProgramResult result = Run(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.message);
  }
}

// The export takes the name in one step: a link stays a link, the file it
// names keeps its mode (and owner, for root), and nothing is left beside it.
TEST_F(ViewProgram, AnExportToAFileReplacesItInOneStep) {
  Write("NEWS", "@X1Fhi@CLS@");
  Write("shown.ans", "old");
  fs::permissions(dir_ / "shown.ans", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("shown.ans", dir_ / "link.ans");
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((dir_ / "shown.ans").c_str(), 12345, 23456), 0);
  }
  const ProgramResult result = Run({"--to", "pipe", "--output", "link.ans", "NEWS"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.ans"));
  EXPECT_EQ(Read("shown.ans"), "|15|17hi|CL");
  struct stat info{};
  ASSERT_EQ(stat((dir_ / "shown.ans").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 23456u);
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"NEWS", "link.ans", "shown.ans"}));

  // A new file takes the mode that the umask leaves.
  const ProgramResult fresh = Run({"--to=plain", "--output=new.txt", "NEWS"});
  EXPECT_EQ(fresh.status, 0);
  EXPECT_EQ(Read("new.txt"), "hi\r\n");
}

// A page or an export is for the public: its macros show a guest (the name
// "Guest", numbers 0, other text blank in its field) unless the sysop gives
// values; the viewer's own rows show the sample caller. A field is a row's
// 80 columns at most. The file may come on standard input ("-").
TEST_F(ViewProgram, PagesAndExportsShowAGuestOrTheValuesGiven) {
  const std::string news = "@X07Hi @USER@ (@FIRST@) [@NUMCALLS:3@][@CITY:4@] @BOARDNAME@.\r\n";
  Write("NEWS", news);
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string shows;
    std::optional<std::string> input = std::nullopt;
  };
  const Case cases[] = {
      {"AnExport", {"--to", "plain", "NEWS"}, "Hi Guest (Guest) [0  ][    ] .\r\n"},
      {"AnExportTold", {"--to", "plain", "--set", "user=ann lee", "--board", "Ours", "NEWS"}, "Hi ann lee (Ann) [0  ][    ] Ours.\r\n"},
      {"AnExportOfStandardInput", {"--to", "plain", "-"}, "Hi Guest (Guest) [0  ][    ] .\r\n", news},
      {"ThePage", {"--html", "NEWS"}, "Hi Guest (Guest) [0  ][    ] .</span>"},
      {"ThePageTold", {"--html", "--user", "Bob", "--set", "NUMCALLS=7", "NEWS"}, "Hi Bob (Bob) [7  ][    ] .</span>"},
      {"ThePageOfStandardInput", {"--html", "-"}, "Hi Guest (Guest)", news},
      {"TheRows", {"NEWS"}, "Hi SAMPLE CALLER (Sample) [1  ][ANYT] THE BOARD."},
      {"TheRowsOfStandardInput", {"-"}, "Hi SAMPLE CALLER (Sample)", news},
      {"AFieldIsOneRowAtMost", {"--to", "plain", "-"}, "Guest" + std::string(75, ' ') + "x\r\n", "@USER:999@x\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult result = RunProgram(YARCHRN_VIEW_BINARY, c.args, {.directory = dir_, .input = c.input});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(c.shows), std::string::npos) << result.out.substr(0, 3000);
    if (c.name.rfind("TheRows", 0) != 0) {
      EXPECT_EQ(result.out.find("SAMPLE"), std::string::npos);
    }
  }
}

// The page takes --output as an export does: in one step, a link staying a
// link and the file keeping its mode; a file that cannot be read leaves the
// old page. The null device is written in place, by the page and the export.
TEST_F(ViewProgram, ThePageToAFileReplacesItInOneStep) {
  Write("NEWS", "@X1Fhi\r\n");
  Write("news.html", "old");
  fs::permissions(dir_ / "news.html", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  fs::create_symlink("news.html", dir_ / "link.html");
  const ProgramResult result = Run({"--html", "--output", "link.html", "NEWS"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.html"));
  const std::string page = Read("news.html");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find(">hi</span>"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
  struct stat info{};
  ASSERT_EQ(stat((dir_ / "news.html").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  fs::create_directories(dir_ / "dir");
  const ProgramResult unread = Run({"--html", "--output", "news.html", "dir"});
  EXPECT_EQ(unread.status, 1);
  EXPECT_EQ(Read("news.html"), page);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"NEWS", "dir", "link.html", "news.html"}));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--html", "--output", "/dev/null", "NEWS"},
                                                std::vector<std::string>{"--to", "ansi", "--output", "/dev/null", "NEWS"}}) {
    const ProgramResult nowhere = Run(args);
    EXPECT_EQ(nowhere.status, 0) << nowhere.err;
    EXPECT_EQ(nowhere.err, "");
  }
  ASSERT_EQ(stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(ViewProgram, ImportsAreGuessedFromTheExtensionOrNamed) {
  Write("logo.pip", "|14|17hi");
  Write("logo.dat", "|14|17hi");
  const std::string yellowOnBlue = "\x1B[0;93;44mhi\x1B[0m\n";
  EXPECT_EQ(Run({"logo.pip"}).out, yellowOnBlue);
  EXPECT_EQ(Run({"--from", "pipe", "logo.dat"}).out, yellowOnBlue);
  EXPECT_EQ(Run({"logo.dat"}).out, "\x1B[0;37;40m|14|17hi\x1B[0m\n");
  EXPECT_EQ(Run({"--from=pipe", "--to=ctrl-a", "logo.dat"}).out, "\x01Y\x01H\x01" "4hi");
}

TEST_F(ViewProgram, AMacroAFormatCannotKeepStandsInAtItsWidthNotedWithItsLine) {
  Write("NEWS", "one\r\n| @USER:6@ | @CITY:6@ | @USER@ |\r\n");
  const struct {
    std::vector<std::string> set;
    std::string out;
    std::string notes;
  } cases[] = {
      // Blanks, not a guest's name that every caller would see.
      {{}, "one\r\n|        |        |  |\r\n",
       "NEWS line 2: @USER:6@ written as 6 blanks: the format has no macro for it\n"
       "NEWS line 2: @CITY:6@ written as 6 blanks: the format has no macro for it\n"
       "NEWS line 2: @USER@ left out: the format has no macro for it\n"},
      {{"--set", "USER=Ann", "--set", "CITY=Yarrowick"}, "one\r\n| Ann    | Yarrow | Ann |\r\n",
       "NEWS line 2: @USER:6@ written as its given value: the format has no macro for it\n"
       "NEWS line 2: @CITY:6@ written as its given value: the format has no macro for it\n"
       "NEWS line 2: @USER@ written as its given value: the format has no macro for it\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.set;
    for (const char* arg : {"--to", "wildcat", "--keep-macros", "NEWS"}) args.push_back(arg);
    const ProgramResult result = Run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, c.out);
    std::string notes;
    for (size_t at = 0; at < result.err.size();) {
      const size_t end = result.err.find('\n', at);
      notes += result.err.substr(at, end - at).substr(std::string("yarchrn-view: ").size()) + "\n";
      at = end + 1;
    }
    EXPECT_EQ(notes, c.notes);
  }
}

TEST_F(ViewProgram, AnExportThatCannotBeWrittenIsSaid) {
  Write("NEWS", "hi");
  fs::create_directories(dir_ / "out.d");
  const ProgramResult directory = Run({"--to", "ansi", "--output", "out.d", "NEWS"});
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.err, "yarchrn-view: cannot write out.d: not a regular file\n");
  const ProgramResult unread = Run({"--to", "ansi", "--output", "out.ans", "out.d"});
  EXPECT_EQ(unread.status, 1);
  EXPECT_EQ(unread.err, "yarchrn-view: cannot open out.d: Is a directory\n");
  EXPECT_FALSE(fs::exists(dir_ / "out.ans"));
}

// An output that is the file it is made from, by whatever name or link,
// is refused before anything is written: the file stays byte for byte.
TEST_F(ViewProgram, AnOutputThatIsTheInputIsRefusedWithNothingWritten) {
  const std::string news = "@X1Fhi\r\n\x1A";
  Write("NEWS", news);
  fs::create_symlink("NEWS", dir_ / "link");
  fs::create_hard_link(dir_ / "NEWS", dir_ / "hard");
  const struct {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"--to", "ansi", "--output", "NEWS", "NEWS"}, "NEWS"},
      {{"--to", "utf8", "--output", "link", "NEWS"}, "NEWS"},
      {{"--to", "ctrl-a", "--output", "NEWS", "link"}, "NEWS"},
      {{"--to", "plain", "--output", "hard", "NEWS"}, "hard"},
      {{"--to", "pipe", "--output", "news", "NEWS"}, "NEWS"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = Run(c.args);
    EXPECT_EQ(result.status, 1) << c.args[3];
    EXPECT_EQ(result.err, "yarchrn-view: cannot write " + c.args[3] + ": the output " + (dir_ / c.shown).string() +
                              " is the input file itself; name another file\n");
    EXPECT_EQ(Read("NEWS"), news) << c.args[3];
    EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"NEWS", "hard", "link"}));
  }
}

TEST_F(ViewProgram, HelpAndVersionGoToStandardOutput) {
  const ProgramResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  // Anywhere among the options, the rest unread.
  EXPECT_EQ(Run({"NEWS", "--help", "--nonsense"}).out, help.out);
  EXPECT_EQ(help.out.rfind(kViewUsage, 0), 0u) << help.out;
  // It reads in an 80-column terminal without a line wrapping.
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
  // Every option of the usage line is told, one line each.
  for (const char* option : {"--board", "--user", "--set", "--page-length", "--raw", "--html", "--to", "--output",
                             "--keep-macros", "--sauce", "--from"}) {
    EXPECT_NE(help.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
  }
  EXPECT_EQ(help.err, "");
  const ProgramResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "yarchrn-view 2.00 (Yarrowick Chronicle v2.00)\n");
  EXPECT_EQ(version.err, "");
}

// Output that cannot be written is said so, for the file and for --version.
TEST_F(ViewProgram, AFailedWriteGivesAMessage) {
  Write("NEWS", "hi\r\n");
  for (const char* arg : {"NEWS", "--version", "--help"}) {
    SCOPED_TRACE(arg);
    const ProgramResult result =
        RunProgram("/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full", YARCHRN_VIEW_BINARY, arg}, {.directory = dir_});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "yarchrn-view: cannot write to standard output: No space left on device\n");
  }
}

}  // namespace
}  // namespace yarchrn
