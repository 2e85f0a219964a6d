// The built program, run as a job is run from cron: no terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

class ProgramTest : public TempDirTest {
 protected:
  ProgramResult Run(const std::vector<std::string>& args) {
    return RunProgram(YARCHRN_BINARY, args, {.directory = dir_});
  }
};

const char kUsageText[] =
    "Yarrowick Chronicle v2.00\n"
    "Copyright (C) 2026 The yarchrn authors\n"
    "\n"
    "  Command-line syntax:\n"
    "\n"
    "  YARCHRN -Cconfig.ext -Fascii.txt -Nd:\\pcb\\gen\\news -T24 -D\n"
    "\n"
    "     -C name of the configuration file\n"
    "     -F name of the ASCII file to create the news from\n"
    "     -N name of the news file to use to override the\n"
    "        name in the config file\n"
    "     -T time format to use: 12/24\n"
    "     -D delete the old news file listed in the config\n"
    "        file or listed in the -N parameter\n"
    "\n"
    "  Yarrowick Chronicle ran unsuccessful\n";

TEST_F(ProgramTest, EveryWayToGiveUpShowsTheUsageTextAndStatusOne) {
  Write("bbs.cfg", "B\r\nx\r\n1\r\n2\r\nnews\r\n");
  const std::vector<std::vector<std::string>> cases = {
      {}, {"-x"}, {"-C"}, {"-Cmissing.cfg"}, {"A", "B", "C", "D", "E", "-Cbbs.cfg"}, {"-FMY-CFG.TXT"}, {"-Cbbs.cfg/"}};
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    ProgramResult result = Run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kUsageText);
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

TEST_F(ProgramTest, DashDDeletesTheNewsBeforeAMissingAsciiFileEndsTheRun) {
  Write("bbs.cfg", "B\r\nx\r\n1\r\n2\r\nnews\r\n");
  Write("news", "old");
  ProgramResult result = Run({"-Cbbs.cfg", "-Fmissing.txt", "-d"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, kUsageText);
  EXPECT_FALSE(fs::exists(dir_ / "news"));
  EXPECT_FALSE(fs::exists(dir_ / "Nws.Tmp"));
  EXPECT_FALSE(fs::exists(dir_ / "Nws2.Tmp"));
}

}  // namespace
}  // namespace yarchrn
