// The system's messages for operating-system errors, and "File not found"
// against "Path not found" alike wherever a name is opened.
#include "platform/files/posix_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/run/fatal.h"
#include "platform/files/files.h"
#include "platform/files/names.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

TEST(ErrorMessageTest, MapsSystemErrors) {
  struct Case {
    int error;
    bool writing;
    const char* message;
  };
  const std::vector<Case> cases = {
      {ENOENT, false, "File not found"},  {ENOENT, true, "Path not found"},
      {ENOTDIR, false, "Path not found"}, {EACCES, true, "Path/File access error"},
      {EPERM, true, "Path/File access error"}, {EROFS, true, "Path/File access error"},
      {EISDIR, true, "Path/File access error"}, {ENOSPC, true, "Disk full"},
      {EDQUOT, true, "Disk full"},        {EMFILE, false, "Too many files"},
      {ENFILE, true, "Too many files"},   {ENAMETOOLONG, false, "Bad file name"},
      {EINVAL, true, "Bad file name"},    {EIO, false, "Device I/O error"},
      {ETXTBSY, true, "Permission denied"},
  };
  for (const Case& c : cases) EXPECT_STREQ(ErrorMessage(c.error, c.writing), c.message) << c.error;
}

TEST(DirectoryOfTest, TheDirectoryAFileStandsIn) {
  EXPECT_EQ(DirectoryOf("news"), ".");
  EXPECT_EQ(DirectoryOf("/news"), "/");
  EXPECT_EQ(DirectoryOf("board/news"), "board");
  EXPECT_EQ(DirectoryOf("/srv/board/news"), "/srv/board");
}

// A name that means no file gets one message wherever it is used: "File
// not found" when only the file is missing, "Path not found" when a
// directory on the way to it is (or a file stands where a directory should,
// or a drive has no mapping). Existence says no to all of them.
class MissingNameTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    unsetenv("YARCHRN_DRIVE_Q");
    Write("a", "x");
    std::filesystem::create_directory(Path("Dir"));
    Write("Dir/b", "x");
  }

  std::string OpenInputMessage(const Text& name) {
    Files files;
    try {
      files.OpenInput(name, 1);
    } catch (const FatalError& error) {
      return error.Message();
    }
    return "opened";
  }
};

TEST_F(MissingNameTest, FileNotFoundOrPathNotFound) {
  struct Case {
    const char* name;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"missing", "File not found"},
      {"Dir\\missing", "File not found"},
      {"DIR\\MISSING", "File not found"},  // the directory found in another letter case
      {"nodir\\a", "Path not found"},
      {"nodir\\deeper\\a", "Path not found"},
      {"DIR\\nodir\\b", "Path not found"},
      {"a\\b", "Path not found"},  // a file where a directory should be
      {"Q:a", "Path not found"},   // a drive with no directory for it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenInputMessage(c.name), c.message) << c.name;
    EXPECT_FALSE(FileExists(c.name)) << c.name;
  }
  // The files the cases walked past are there and found.
  EXPECT_TRUE(FileExists("DIR\\B"));
  EXPECT_EQ(OpenInputMessage("DIR\\B"), "opened");
}

}  // namespace
}  // namespace yarchrn
