// DOS names on a Linux directory tree: ResolveName and FileExists.
#include "platform/files/names.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace yarchrn {
namespace {

class NamesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::filesystem::create_directories(Path("News/Old"));
    Write("News/Bulletin.Txt", "x");
    Write("News/Old/NEWS", "x");
    Write("Both.txt", "lower");
    Write("BOTH.TXT", "upper");
    Write("ReadOnly.Dat", "x");
    chmod(Path("ReadOnly.Dat").c_str(), 0444);
    std::filesystem::create_symlink("News/Bulletin.Txt", Path("Link.Txt"));
    std::filesystem::create_symlink("nowhere", Path("Dangling.Txt"));
    setenv("YARCHRN_DRIVE_Q", dir_.c_str(), 1);
    unsetenv("YARCHRN_DRIVE_R");
  }
  void TearDown() override {
    unsetenv("YARCHRN_DRIVE_Q");
    TempDirTest::TearDown();
  }
};

TEST_F(NamesTest, ResolveName) {
  const std::string q = dir_.string();
  struct Case {
    Text name;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"NEWS\\BULLETIN.TXT", "News/Bulletin.Txt"},
      {"news/bulletin.txt", "News/Bulletin.Txt"},
      {"NEWS\\\\OLD\\news", "News/Old/NEWS"},
      {"NEWS\\BULLETIN.TXT   ", "News/Bulletin.Txt"},
      {"Both.txt", "Both.txt"},  // an exact match wins over a folded one
      {"BOTH.TXT", "BOTH.TXT"},
      {"Both.TXT", "BOTH.TXT"},  // several fold alike: always the same one
      {"NEWS\\NEW.TXT", "News/NEW.TXT"},
      {"NOSUCH\\NEWS\\X.TXT", "NOSUCH/NEWS/X.TXT"},
      {"NEWS\\..\\BOTH.TXT", "News/../BOTH.TXT"},
      {".\\NEWS", "./News"},
      {"news;touch X", "news;touch X"},
      {"Q:\\NEWS\\BULLETIN.TXT", q + "/News/Bulletin.Txt"},
      {"q:news\\old\\NEWS", q + "/News/Old/NEWS"},
      {q + "\\NEWS\\OLD", q + "/News/Old"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> path = ResolveName(c.name);
    ASSERT_TRUE(path.has_value()) << c.name;
    EXPECT_EQ(*path, c.path) << c.name;
  }
  EXPECT_FALSE(ResolveName("R:\\NEWS").has_value());
  EXPECT_FALSE(ResolveName("r:NEWS").has_value());
}

TEST_F(NamesTest, FileExists) {
  Write(std::string(200, 'a'), "a name as long as a file system allows, nearly");
  struct Case {
    Text name;
    bool exists;
  };
  const std::vector<Case> cases = {
      {"NEWS\\BULLETIN.TXT", true},
      {"news\\old\\news   ", true},
      {"READONLY.DAT", true},
      {"LINK.TXT", true},          // a link to a file
      {"DANGLING.TXT", false},
      {"NEWS", false},             // a directory
      {"NEWS\\", false},
      {"NEWS\\OLD", false},
      {"", false},
      {"   ", false},
      {"NOSUCH\\BULLETIN.TXT", false},
      {"NEWS\\*.TXT", true},
      {"NEWS\\B?LLETIN.TXT", true},
      {"NEWS\\*", true},
      {"NEWS\\*.*", true},
      {"NEWS\\OLD\\*.*", true},    // NEWS has no extension
      {"NEWS\\OLD\\NEWS.*", true},
      {"NEWS\\*.DOC", false},
      {"*", true},
      {"NEWS\\O*", false},         // matches only a directory
      {"NOSUCH\\*", false},
      {"Q:\\NEWS\\BULLETIN.TXT", true},
      {"Q:NEWS\\*.TXT", true},
      {"R:\\NEWS\\BULLETIN.TXT", false},
      {"R:*", false},
      {"********x", false},         // at once, however many stars
      {"*******A", true},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
}

TEST_F(NamesTest, FileExistsNeverChangesAnything) {
  const std::string before = Listing();
  FileExists("NEW.TXT");
  FileExists("NOSUCH\\*.*");
  EXPECT_EQ(Listing(), before);
}

}  // namespace
}  // namespace yarchrn
