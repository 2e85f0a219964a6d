// Words of the command line that have no effect, run as cron runs the
// program: each is named once on standard error, and the run is the one it
// would have been without them, to the news file's bytes and the status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

const std::string kOldNews = "@CLS@\r\nOld news of the board\r\n";

class IgnoredWordsTest : public TempDirTest {
 protected:
  // One run in a fresh board directory: its result, and the news file after.
  std::pair<ProgramResult, std::string> RunOnce(const std::vector<std::string>& args, const std::string& config) {
    Write("bbs.cfg", config);
    Write("NEWS", kOldNews);
    Write("one.txt", "Door games are back.\r\n");
    const ProgramResult result =
        RunProgram(YARCHRN_BINARY, args,
                   {.directory = dir_,
                    .environment = {{"LD_PRELOAD", YARCHRN_FAKETIME_LIBRARY},
                                    {"FAKETIME", "@2026-03-04 05:06:07"},
                                    {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
                                    {"ASAN_OPTIONS", "verify_asan_link_order=0"}}});
    return {result, Read("NEWS")};
  }
};

TEST_F(IgnoredWordsTest, EachIsNamedAndTheRunIsTheOneWithoutThem) {
  if (std::string(YARCHRN_FAKETIME_LIBRARY).empty()) GTEST_SKIP() << "faketime is not installed";
  const std::string board = "Harbour Lights BBS\r\nSysop\r\n1\r\n2\r\nNEWS\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> without;  // the same command line without the words of no effect
    int status;
    std::string notes;
    std::string config = "";  // the board's configuration when empty
  };
  const Case cases[] = {
      // The sixth word is not read: the old news stays below the new block.
      {"a sixth word", {"-Cbbs.cfg", "-Fone.txt", "-NNEWS", "-T24", "-T12", "-D"}, {"-Cbbs.cfg", "-Fone.txt", "-NNEWS", "-T24"}, 0,
       "yarchrn: word 5 \"-T12\" ignored: -T is given by word 4 already\n"
       "yarchrn: word 6 \"-D\" ignored: only the first five words are read\n"},
      {"an unknown option and a bare name", {"-X", "-Cbbs.cfg", "news.txt", "-Fone.txt"}, {"-Cbbs.cfg", "-Fone.txt"}, 0,
       "yarchrn: word 1 \"-X\" ignored: no option -X (yarchrn --help lists them)\n"
       "yarchrn: word 3 \"news.txt\" ignored: not an option (options start with \"-\")\n"},
      {"a second -C", {"-Cbbs.cfg", "-Cother.cfg", "-Fone.txt", "-d", "-D"}, {"-Cbbs.cfg", "-Fone.txt", "-d"}, 0,
       "yarchrn: word 2 \"-Cother.cfg\" ignored: -C is given by word 1 already\n"
       "yarchrn: word 5 \"-D\" ignored: -D is given by word 4 already\n"},
      // A fatal end: the report, then the notes; the same status.
      {"a configuration that ends early", {"-Cbbs.cfg", "-Fone.txt", "x"}, {"-Cbbs.cfg", "-Fone.txt"}, 255,
       "yarchrn: word 3 \"x\" ignored: not an option (options start with \"-\")\n", "Board\r\nx\r\n1\r\n"},
      // The usage screen: its reason, then the notes.
      {"a missing text file", {"-Cbbs.cfg", "-Fnone.txt", "-Z"}, {"-Cbbs.cfg", "-Fnone.txt"}, 1,
       "yarchrn: word 3 \"-Z\" ignored: no option -Z (yarchrn --help lists them)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string config = c.config.empty() ? board : c.config;
    const auto [plain, plainNews] = RunOnce(c.without, config);
    const auto [result, news] = RunOnce(c.args, config);
    EXPECT_EQ(plain.status, c.status);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, plain.err + c.notes);
    EXPECT_EQ(news, plainNews);
    EXPECT_FALSE(fs::exists(dir_ / "Nws.Tmp"));
    EXPECT_FALSE(fs::exists(dir_ / "Nws2.Tmp"));
  }
}

}  // namespace
}  // namespace yarchrn
