// The built program, run as a job is run from cron: no terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/usage_text.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

class ProgramTest : public TempDirTest {
 protected:
  ProgramResult Run(const std::vector<std::string>& args) {
    return RunProgram(YARCHRN_BINARY, args, {.directory = dir_});
  }
};

TEST_F(ProgramTest, EveryWayToGiveUpShowsTheUsageTextAndItsReasonWithStatusOne) {
  Write("bbs.cfg", "B\r\nx\r\n1\r\n2\r\nnews\r\n");
  const std::string dir = fs::canonical(dir_).string();
  const std::string notOption = "\" ignored: not an option (options start with \"-\")\n";
  const struct {
    std::vector<std::string> args;
    std::string reason;
    std::string ignored = "";  // the lines that name the words without effect
  } cases[] = {
      {{}, "no -C option"},
      {{"-x"}, "no -C option", "yarchrn: word 1 \"-x\" ignored: no option -x (yarchrn --help lists them)\n"},
      {{"-C"}, "no name directly after -C (write it without a blank: -Cbbs.cfg)"},
      {{"-Cmissing.cfg"}, "configuration file \"missing.cfg\" not found (looked for " + dir + "/missing.cfg)"},
      {{"A", "B", "C", "D", "E", "-Cbbs.cfg"}, "no -C option among the first five words (the rest are not read)",
       "yarchrn: word 1 \"A" + notOption + "yarchrn: word 2 \"B" + notOption + "yarchrn: word 3 \"C" + notOption +
           "yarchrn: word 4 \"D" + notOption + "yarchrn: word 5 \"E" + notOption +
           "yarchrn: word 6 \"-Cbbs.cfg\" ignored: only the first five words are read\n"},
      {{"-FMY-CFG.TXT"}, "no -C option"},
      {{"-Cbbs.cfg/"}, "configuration file \"bbs.cfg/\" not found (looked for " + dir + "/bbs.cfg/)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ProgramResult result = Run(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kUsageText + ("yarchrn: " + c.reason + "\n") + c.ignored);
  }
}

TEST_F(ProgramTest, AConfigurationThatEndsEarlyIsFatal) {
  Write("bbs.cfg", "B\r\nx\r\n1\r\n");
  Write("news", "old");
  ProgramResult result = Run({"-Cbbs.cfg", "-D"});
  EXPECT_EQ(result.status, 255);
  EXPECT_NE(result.err.find("Input past end of file"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("Hit any key"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "news"));
}

TEST_F(ProgramTest, DashDKeepsTheNewsWhenAMissingAsciiFileEndsTheRun) {
  Write("bbs.cfg", "B\r\nx\r\n1\r\n2\r\nnews\r\n");
  Write("news", "old");
  ProgramResult result = Run({"-Cbbs.cfg", "-Fmissing.txt", "-d"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err.rfind(kUsageText, 0), 0u) << result.err;
  EXPECT_EQ(Read("news"), "old");
  EXPECT_FALSE(fs::exists(dir_ / "Nws.Tmp"));
  EXPECT_FALSE(fs::exists(dir_ / "Nws2.Tmp"));
}

// Keys piped in, as a script types them: every column of a row is saved,
// and a character beyond ASCII is taken only when the locale's name says
// UTF-8 (installed or not; no "xx_YY" locale exists anywhere).
TEST_F(ProgramTest, PipedKeysAreSavedAsTypedWhereTheLocaleNamesUtf8) {
  const std::string seventy = [] {
    std::string text;
    for (int i = 0; i < 7; ++i) text += "abcdefghij";
    return text;
  }();
  const struct {
    const char* name;
    std::string lcAll, lcCtype, lang;
    std::string keys;
    std::vector<std::string> rows;  // text rows the block must hold
  } cases[] = {
      {"a full row and its wrap", "", "", "C.UTF-8", "T\n" + seventy + "XYZ12345\x1bs\n",
       {seventy + "XYZ123", "45" + std::string(74, ' ')}},
      {"UTF-8 named, not installed", "", "", "xx_YY.UTF-8", "T\nCaf\xc3\xa9\x1bs\n",
       {"Caf\x82" + std::string(72, ' ')}},
      {"LANG=C refuses the bytes", "", "", "C", "T\nCaf\xc3\xa9\x1bs\n", {"Caf" + std::string(73, ' ')}},
      {"LC_ALL decides first", "C", "C.UTF-8", "C.UTF-8", "T\nCaf\xc3\xa9\x1bs\n",
       {"Caf" + std::string(73, ' ')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("bbs.cfg", "B\r\nx\r\n1\r\n2\r\nnews\r\n");
    Write("news", "old");
    const ProgramResult result =
        RunProgram(YARCHRN_BINARY, {"-Cbbs.cfg"},
                   {.directory = dir_,
                    .input = c.keys,
                    .environment = {{"LC_ALL", c.lcAll}, {"LC_CTYPE", c.lcCtype}, {"LANG", c.lang}}});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string news = Read("news");
    for (const std::string& row : c.rows) {
      EXPECT_NE(news.find("@X10\xB3 @X1F" + row + " @X19\xB3"), std::string::npos) << row;
    }
  }
}

}  // namespace
}  // namespace yarchrn
