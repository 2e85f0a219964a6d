// A real full file system: a small tmpfs, filled so that only so many bytes
// are free, from none to more than a run needs. At every level the news file
// holds its old bytes or the new content, and a run that could not install
// its block says "Disk full" with status 255.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "harness.h"
#include "support/temp_dir.h"

namespace yarchrn::faults {
namespace {

constexpr long kFileSystemBytes = 4 * 1024 * 1024;
constexpr long kStep = 32 * 1024;

long FreeBytes(const fs::path& dir) {
  struct statvfs info{};
  if (statvfs(dir.c_str(), &info) != 0) return -1;
  return static_cast<long>(info.f_bavail) * static_cast<long>(info.f_frsize);
}

class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ClockCanBePinned()) GTEST_SKIP() << "faketime is not installed: the block bytes cannot be pinned";
    if (geteuid() != 0) GTEST_SKIP() << "not root: cannot mount a small tmpfs, so no full file system is tried";
    root_ = MakeTempDir("full-disk");
    mount_ = root_ / "mnt";
    fs::create_directories(mount_);
    const std::string options = "size=" + std::to_string(kFileSystemBytes);
    if (mount("tmpfs", mount_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "), so no full file system is tried";
    }
    mounted_ = true;
    work_ = mount_ / "work";
    newsDir_ = mount_ / "news";
    news_ = newsDir_ / "NEWS";
    fs::create_directories(work_);
    fs::create_directories(newsDir_);
    WriteBytes(work_ / "bbs.cfg", ConfigText("Full Disk Board", news_.string()));
    std::string ascii;
    for (int i = 1; i <= 60; ++i) ascii += "A line of news number " + std::to_string(i) + "\r\n";
    WriteBytes(work_ / "news.txt", ascii);
    for (int i = 0; oldNews_.size() < 1024 * 1024; ++i) oldNews_ += "Old news " + std::to_string(i) + "\r\n";

    // The block alone, written with room to spare.
    const Outcome outcome = Start();
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    block_ = ReadBytes(news_);
    fs::remove(news_);
  }
  void TearDown() override {
    if (mounted_) umount2(mount_.c_str(), MNT_DETACH);
    if (!root_.empty()) fs::remove_all(root_);
  }

  Outcome Start() {
    Launch launch;
    launch.dir = work_;
    launch.args = {"-Cbbs.cfg", "-Fnews.txt"};
    launch.errFile = root_ / "err";
    launch.timeoutSeconds = 30;
    return RunProgram(launch);
  }

  // Leaves about `bytes` free on the file system.
  void Fill(long bytes) {
    fs::remove(mount_ / "filler");
    const long fill = FreeBytes(mount_) - bytes;
    if (fill > 0) WriteBytes(mount_ / "filler", std::string(static_cast<size_t>(fill), 'f'));
  }

  fs::path root_, mount_, work_, newsDir_, news_;
  bool mounted_ = false;
  std::string oldNews_, block_;
};

TEST_F(FullDiskTest, AtEveryLevelOfFreeSpaceTheNewsIsOldOrNewAndAFullDiskIsReported) {
  const std::string newNews = Joined(block_, oldNews_);
  int levels = 0, installed = 0, refused = 0;
  for (long free = 0; free <= 2 * static_cast<long>(oldNews_.size() + block_.size()) + 8 * kStep; free += kStep) {
    SCOPED_TRACE("free bytes: " + std::to_string(free));
    for (const std::string& name : Entries(work_)) {
      if (name != "bbs.cfg" && name != "news.txt") fs::remove(work_ / name);
    }
    WriteBytes(news_, oldNews_);
    Fill(free);
    const Outcome outcome = Start();
    ++levels;
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_FALSE(outcome.hung);
    const std::optional<std::string> now = ReadIfPresent(news_);
    if (now == newNews) {
      ++installed;
      EXPECT_EQ(outcome.status, 0) << outcome.err;
    } else {
      ++refused;
      EXPECT_TRUE(now == oldNews_) << "the news file holds neither its old bytes nor the new content";
      EXPECT_EQ(outcome.status, 255);
      EXPECT_NE(outcome.err.find("Disk full"), std::string::npos) << outcome.err;
    }
    if (const std::optional<std::string> saved = ReadIfPresent(work_ / "Nws.Tmp")) {
      EXPECT_TRUE(saved == oldNews_) << "Nws.Tmp is not the old news";
    }
    for (const std::string& name : Entries(newsDir_)) EXPECT_EQ(name, "NEWS") << "left beside the news file";
    for (const std::string& name : Entries(work_)) {
      EXPECT_TRUE(name == "bbs.cfg" || name == "news.txt" || name == "Nws.Tmp" || name == "Nws2.Tmp") << name;
    }

    // Room again: the next run installs in front of whatever is there.
    fs::remove(mount_ / "filler");
    const Outcome again = Start();
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(ReadIfPresent(news_) == Joined(block_, now)) << "the run after the full disk";
    EXPECT_EQ(Entries(work_), (std::vector<std::string>{"bbs.cfg", "news.txt"}));
  }
  std::ostringstream figures;
  figures << "full tmpfs: " << levels << " levels of free space, " << refused << " refused with \"Disk full\", "
          << installed << " installed";
  std::cout << figures.str() << "\n";
  RecordProperty("figures", figures.str());
  EXPECT_GT(refused, 0) << "no level was tight enough to fail";
  EXPECT_GT(installed, 0) << "no level had room enough";
}

}  // namespace
}  // namespace yarchrn::faults
