// The built program, run as a job is run from cron: no terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out;
  std::string err;
};

// Runs the program in dir with stdin from /dev/null and both outputs to files.
Result RunProgram(const fs::path& dir, const std::string& args) {
  const std::string command = "cd '" + dir.string() + "' && '" YARCHRN_BINARY "' " + args +
                              " </dev/null >out.txt 2>err.txt";
  const int raw = std::system(command.c_str());
  auto slurp = [&](const char* name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("out.txt"), slurp("err.txt")};
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("yarchrn-program-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  fs::path dir_;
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
  for (const char* args : {"", "-x", "-C", "-Cmissing.cfg", "A B C D E -Cbbs.cfg", "-FMY-CFG.TXT", "-Cbbs.cfg/"}) {
    Result result = RunProgram(dir_, args);
    EXPECT_EQ(result.status, 1) << args;
    EXPECT_EQ(result.out, "") << args;
    EXPECT_EQ(result.err, kUsageText) << args;
  }
}

TEST_F(ProgramTest, AConfigurationThatEndsEarlyIsFatal) {
  Write("bbs.cfg", "B\r\nx\r\n1\r\n");
  Write("news", "old");
  Result result = RunProgram(dir_, "-Cbbs.cfg -D");
  EXPECT_EQ(result.status, 255);
  EXPECT_NE(result.err.find("Input past end of file"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("Hit any key"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "news"));
}

TEST_F(ProgramTest, DashDDeletesTheNewsBeforeAMissingAsciiFileEndsTheRun) {
  Write("bbs.cfg", "B\r\nx\r\n1\r\n2\r\nnews\r\n");
  Write("news", "old");
  Result result = RunProgram(dir_, "-Cbbs.cfg -Fmissing.txt -d");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, kUsageText);
  EXPECT_FALSE(fs::exists(dir_ / "news"));
  EXPECT_FALSE(fs::exists(dir_ / "Nws.Tmp"));
  EXPECT_FALSE(fs::exists(dir_ / "Nws2.Tmp"));
}

}  // namespace
