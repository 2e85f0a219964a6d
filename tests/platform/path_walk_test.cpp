// WalkPath on trees of the test's own: where the walk ends, what it names,
// and that it opens only the file it found.
#include "platform/files/path_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

// Links of the runner's own in a directory of its own: followed, whichever
// way they lead.
class PathWalkTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fs::create_directories(Path("board/gen"));
    Write("board/gen/NEWS", "news");
    fs::create_symlink("board/gen/NEWS", Path("relative"));
    fs::create_symlink(Path("board/gen/NEWS"), Path("absolute"));
    fs::create_symlink("relative", Path("chained"));
    fs::create_symlink("../gen/NEWS", Path("board/gen/up"));
    fs::create_symlink("board/gen", Path("gendir"));
    fs::create_symlink("board/gen/FRESH", Path("dangling"));
  }
};

TEST_F(PathWalkTest, EndsWhereTheKernelWouldAndNamesWhatStandsThere) {
  const std::string gen = fs::canonical(Path("board/gen")).string();
  fs::create_symlink("loop-b", Path("loop-a"));
  fs::create_symlink("loop-a", Path("loop-b"));
  struct Case {
    std::string path;
    std::string message;   // empty: found
    std::string ends;      // the path the walk ends at
    bool exists;
  };
  const Case cases[] = {
      {"board/gen/NEWS", "", gen + "/NEWS", true},
      {"relative", "", gen + "/NEWS", true},
      {Path("absolute"), "", gen + "/NEWS", true},
      {"chained", "", gen + "/NEWS", true},
      {"board/gen/up", "", gen + "/NEWS", true},
      {"gendir/NEWS", "", gen + "/NEWS", true},
      {"board/./gen/../gen/NEWS", "", gen + "/NEWS", true},
      {"dangling", "", gen + "/FRESH", false},
      {"board/gen/NEW", "", gen + "/NEW", false},
      {"board/missing/NEWS", "Path not found", "", false},
      {"board/gen/NEWS/inside", "Path not found", "", false},
      {"loop-a", "Path not found", "", false},
      {std::string(5000, 'n'), "Bad file name", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WalkedPath walked;
    const Problem problem = WalkPath(c.path, &walked);
    EXPECT_EQ(problem.message, c.message) << problem.reason;
    if (!c.message.empty()) continue;
    EXPECT_EQ(fs::weakly_canonical(walked.Path()).string(), c.ends);
    EXPECT_EQ(walked.Exists(), c.exists);
    EXPECT_EQ(fs::canonical(walked.DirectoryPath()).string(), gen);
  }
  // A loop is more than the temporary directory's removal wants to meet.
  fs::remove(Path("loop-a"));
  fs::remove(Path("loop-b"));
}

// What the walk found is what is opened, or nothing: a file swapped in
// under the name since is refused.
TEST_F(PathWalkTest, OpensOnlyTheFileItFound) {
  WalkedPath walked;
  ASSERT_TRUE(WalkPath("relative", &walked).Ok());
  const int fd = walked.Open(O_RDONLY);
  ASSERT_GE(fd, 0);
  close(fd);
  fs::rename(Path("board/gen/NEWS"), Path("board/gen/OLD"));
  Write("board/gen/NEWS", "another file");
  EXPECT_LT(walked.Open(O_RDONLY), 0);
  EXPECT_EQ(errno, EEXIST);
  fs::remove(Path("board/gen/NEWS"));
  fs::create_symlink("OLD", Path("board/gen/NEWS"));
  EXPECT_LT(walked.Open(O_RDONLY), 0) << "opened through a link";
}

}  // namespace
}  // namespace yarchrn
