// ReadConfigFile on files of the test's own, and -D noted without
// deleting anything.
#include "control/config.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/run/fatal.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

class ConfigTest : public TempDirTest {
 protected:
  RunState ReadConfig(const std::string& bytes, const Text& newsFromCommandLine = "") {
    Write("BBS.CFG", bytes);
    RunState run;
    run.settings.ConfigFile = "BBS.CFG";
    run.settings.NewsFile = newsFromCommandLine;
    ReadConfigFile(platform_, run);
    return run;
  }

  Console console_;
  ScriptedKeyboard keyboard_;
  FixedClock clock_{"01-02-2026", "03:04:05"};
  Files files_;
  Platform platform_{console_, keyboard_, clock_, files_};
};

TEST_F(ConfigTest, FieldsAsTheReadingRulesGiveThem) {
  struct Case {
    std::string bytes;
    Text news;  // from -N
    Text board;
    Text newsFile;
  };
  const Case cases[] = {
      {"  My BBS  \r\nx\r\n1\r\n2\r\nC:\\PCB\\NEWS\r\nrest", "", "My BBS", "C:\\PCB\\NEWS"},
      {"B\r\nx\r\n1 2\r\nline4\r\nline5\r\n", "", "B", "line4"},
      {"B\r\nx\r\n1,2\r\nline4\r\n", "", "B", "line4"},
      // The name is the rest of the line where the second number ended.
      {"B\r\nx\r\n1, 2\r\nline4\r\n", "", "B", "line4"},
      {"B\r\nx\r\n1 ,2  \r\nline4\r\n", "", "B", "line4"},
      {"B\nx\n1 2\nline4\n", "", "B", "line4"},
      {"B\r\nx\r\n1 2 3\r\nline4\r\n", "", "B", "3"},
      {"B\r\nx\r\n1,\r\nline4\r\nline5\r\n", "", "B", "line4"},
      {"B\r\nx\r\n1,2,\r\nline4\r\n", "", "B", ""},
      {"B\r\nx\r\n1 \r\n2\r\nline5\r\n", "", "B", "line5"},
      {"B\r\nx\r\n\r\n\r\nnews\r\n", "", "B", "news"},
      {"  name\t\r\nx\r\n1\r\n2\r\nnews  \r\n", "", "name", "news  "},  // the tab: blanks, trimmed
      {"B\r\nx\r\n1\r\n2\r\n", "N.TXT", "B", "N.TXT"},  // four fields are enough with -N
      {"B\r\nx\r\n1\r\n2\r\nfive\r\n", "N.TXT", "B", "N.TXT"},
      {"B\r\nx\r\n1\r\n2\r\nfive", "", "B", "five"},
  };
  for (const Case& c : cases) {
    RunState run = ReadConfig(c.bytes, c.news);
    EXPECT_EQ(run.settings.BoardName, c.board) << c.bytes;
    EXPECT_EQ(run.settings.NewsFile, c.newsFile) << c.bytes;
  }
}

TEST_F(ConfigTest, AFileThatEndsEarlyIsFatal) {
  for (std::string bytes : {"", "B\r\n", "B\r\nx\r\n1\r\n", "B\r\nx\r\n1\r\n2\r\n", "B\r\nx\x1a\r\n1\r\n2\r\nN\r\n"}) {
    try {
      ReadConfig(bytes);
      ADD_FAILURE() << "no fatal for " << bytes;
    } catch (const FatalError& error) {
      EXPECT_EQ(error.Message(), "Input past end of file");
    }
    files_.CloseAll();
  }
}

}  // namespace
}  // namespace yarchrn
