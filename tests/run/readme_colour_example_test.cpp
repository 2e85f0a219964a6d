// The README's coloured line, installed as it is written: each of its codes
// keeps the row's blue background, so no bar of another colour crosses the
// frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

class ReadmeColourExample : public TempDirTest {};

TEST_F(ReadmeColourExample, KeepsTheRowsBlueBackground) {
  std::ifstream in(fs::path(YARCHRN_SOURCE_DIR) / "README.md");
  std::ostringstream readme;
  readme << in.rdbuf();
  const std::string lead = "A coloured line, typed in any editor:\n\n    ";
  const size_t at = readme.str().find(lead);
  ASSERT_NE(at, std::string::npos);
  const size_t from = at + lead.size();
  const std::string example = readme.str().substr(from, readme.str().find('\n', from) - from);

  Write("bbs.cfg", "Colour BBS\r\nSysop\r\n1\r\n2\r\nNEWS\r\n");
  Write("news.txt", example + "\r\n");
  const ProgramResult run = RunProgram(YARCHRN_BINARY, {"-Cbbs.cfg", "-Fnews.txt"}, {.directory = dir_});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string news = Read("NEWS");
  const size_t row = news.find(example.substr(0, 10));
  ASSERT_NE(row, std::string::npos) << "the example's line is not in the block";
  const std::string text = news.substr(row, news.find("@X19\xB3", row) - row);  // to the row's closing bar
  static const std::regex code("@X([0-9A-Fa-f])[0-9A-Fa-f]");
  int codes = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), code); it != std::sregex_iterator(); ++it) {
    ++codes;
    EXPECT_EQ((*it)[1].str(), "1") << "a background other than the row's blue: " << (*it)[0].str();
  }
  EXPECT_GT(codes, 1) << text;
}

}  // namespace
}  // namespace yarchrn
