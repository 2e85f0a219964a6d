// SIGKILL at moments spread over a run that installs a block in front of a
// 64 MB news file: whenever it strikes, the news file holds its old bytes or
// the complete new content, and the next run installs correctly.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "harness.h"
#include "support/temp_dir.h"

namespace yarchrn::faults {
namespace {

constexpr size_t kNewsBytes = 64 * 1024 * 1024;

// Most kills go to a run in memory (tmpfs), where a run is short and the
// kills many; a few go to a run on the disk, where fsync really waits.
struct Place {
  const char* name;
  const char* base;  // empty: the temp directory
  int kills;
};

const Place kPlaces[] = {
    {"Tmpfs", "/dev/shm", 50},
    {"Disk", "", 10},
};

class KillTest : public ::testing::TestWithParam<Place> {
 protected:
  void SetUp() override {
    if (!ClockCanBePinned()) GTEST_SKIP() << "faketime is not installed: the block bytes cannot be pinned";
    const fs::path base = GetParam().base;
    if (!base.empty() && !fs::is_directory(base)) GTEST_SKIP() << base << " is not here";
    root_ = MakeTempDir(std::string("kill-") + GetParam().name, base);
    work_ = root_ / "work";
    newsDir_ = root_ / "news";
    news_ = newsDir_ / "NEWS";
    fs::create_directories(work_);
    fs::create_directories(newsDir_);
    WriteBytes(work_ / "bbs.cfg", ConfigText("Kill Board", news_.string()));
    std::string ascii;
    for (int i = 1; i <= 40; ++i) ascii += "Killed or not, line " + std::to_string(i) + "\r\n";
    WriteBytes(work_ / "news.txt", ascii);
    const std::string line = "@X0E Old news of a busy board, one line of many in a long file.\r\n";
    oldNews_.reserve(kNewsBytes);
    while (oldNews_.size() + line.size() <= kNewsBytes) oldNews_ += line;
    oldNews_.append(kNewsBytes - oldNews_.size(), '.');

    const Outcome outcome = Start()->Wait();
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    block_ = ReadBytes(news_);
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  std::unique_ptr<Child> Start() {
    Launch launch;
    launch.dir = work_;
    launch.args = {"-Cbbs.cfg", "-Fnews.txt"};
    launch.errFile = root_ / "err";
    launch.timeoutSeconds = 60;
    return std::make_unique<Child>(launch);
  }

  // The atomic temporaries a killed run left behind; the next run removes them.
  int Leftovers() {
    int stale = 0;
    for (const fs::path& dir : {work_, newsDir_}) {
      for (const std::string& name : Entries(dir)) {
        if (name.rfind(".yarchrn-", 0) == 0) ++stale;
      }
    }
    return stale;
  }

  fs::path root_, work_, newsDir_, news_;
  std::string oldNews_, block_;
};

TEST_P(KillTest, AKillAtAnyMomentLeavesOldOrNewNewsAndTheNextRunInstalls) {
  const int kills = GetParam().kills;
  const std::string newNews = Joined(block_, oldNews_);
  const std::string newerNews = Joined(block_, newNews);

  // How long a whole run takes here (the quickest of three), so the kills
  // spread over all of it.
  double runSeconds = 1e9;
  for (int i = 0; i < 3; ++i) {
    WriteBytes(news_, oldNews_);
    const auto begin = std::chrono::steady_clock::now();
    const Outcome clean = Start()->Wait();
    runSeconds = std::min(runSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    ASSERT_EQ(clean.status, 0) << clean.err;
    ASSERT_TRUE(FileHolds(news_, newNews));
  }

  int landed = 0, finished = 0, keptOld = 0, gotNew = 0, stale = 0;
  for (int i = 0; i < kills; ++i) {
    const double delay = runSeconds * (i + 0.5) / kills;
    SCOPED_TRACE("kill after " + std::to_string(delay) + " s of a " + std::to_string(runSeconds) + " s run");
    for (const std::string& name : Entries(work_)) {
      if (name != "bbs.cfg" && name != "news.txt") fs::remove(work_ / name);
    }
    WriteBytes(news_, oldNews_);

    std::unique_ptr<Child> child = Start();
    if (child->WaitFor(delay)) {
      ++finished;
    } else {
      child->Kill(SIGKILL);
      ++landed;
    }
    const Outcome outcome = child->Wait();
    EXPECT_TRUE(outcome.signal == SIGKILL || outcome.status == 0) << outcome.err;

    // Compared in place: the files are too large to copy around.
    const bool isNew = FileHolds(news_, newNews);
    const bool isOld = FileHolds(news_, oldNews_);
    EXPECT_TRUE(isNew || isOld) << "the news file holds neither its old bytes nor the new content";
    keptOld += isOld;
    gotNew += isNew;
    if (fs::exists(work_ / "Nws.Tmp")) {
      EXPECT_TRUE(FileHolds(work_ / "Nws.Tmp", oldNews_)) << "Nws.Tmp is not a whole copy of the old news";
    }
    stale += Leftovers();

    const Outcome again = Start()->Wait();
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(FileHolds(news_, isNew ? newerNews : newNews)) << "the run after the kill";
    EXPECT_EQ(Entries(work_), (std::vector<std::string>{"bbs.cfg", "news.txt"}));
    EXPECT_EQ(Entries(newsDir_), (std::vector<std::string>{"NEWS"}));
  }
  std::ostringstream figures;
  figures << GetParam().name << " kills: " << landed << " landed during a " << runSeconds << " s run, " << finished
          << " runs finished first; the news file was old " << keptOld << " times and new " << gotNew
          << " times; killed runs left " << stale << " atomic temporaries behind, all removed by the next run";
  std::cout << figures.str() << "\n";
  RecordProperty("figures", figures.str());
  EXPECT_GT(landed, 0) << "no kill struck a running program";
}

INSTANTIATE_TEST_SUITE_P(Places, KillTest, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace yarchrn::faults
