// SIGKILL at the counted calls of a run that installs a block in front of a
// 16 MB news file, which the copies take dozens of calls to move: at every
// kill point the news file holds its old bytes or the complete new content,
// and the next run installs correctly. The fault library kills the program
// just before its Nth counted call, so each point is reached alike on a slow
// machine and a fast one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <sstream>

#include "harness.h"
#include "support/temp_dir.h"

namespace yarchrn::faults {
namespace {

constexpr size_t kNewsBytes = 16 * 1024 * 1024;

// In memory (tmpfs) a run is short: the program is killed before every one
// of its counted calls. On the disk, where fsync really waits, before a
// spread of them.
struct Place {
  const char* name;
  const char* base;  // empty: the temp directory
  int spread;        // kill points; 0: every counted call
};

const Place kPlaces[] = {
    {"Tmpfs", "/dev/shm", 0},
    {"Disk", "", 20},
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

    const Outcome outcome = Run();
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    block_ = ReadBytes(news_);
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  // A run; killed before its killAt-th counted call, or counting its calls
  // into the report.
  Outcome Run(long killAt = 0) {
    Launch launch;
    launch.dir = work_;
    launch.args = {"-Cbbs.cfg", "-Fnews.txt"};
    launch.errFile = root_ / "err";
    launch.timeoutSeconds = 60;
    launch.inject = true;
    if (killAt > 0) {
      launch.env.emplace_back("YARCHRN_KILL_AT", std::to_string(killAt));
    } else {
      fs::remove(root_ / "report");
      launch.env.emplace_back("YARCHRN_FAULT_REPORT", (root_ / "report").string());
    }
    return RunProgram(launch);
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

TEST_P(KillTest, AKillAtAnyCountedCallLeavesOldOrNewNewsAndTheNextRunInstalls) {
  const std::string newNews = Joined(block_, oldNews_);
  const std::string newerNews = Joined(block_, newNews);

  // The clean run's counted calls are the kill points: each killed run
  // starts from the same files and makes the same calls up to its kill.
  WriteBytes(news_, oldNews_);
  const Outcome clean = Run();
  ASSERT_EQ(clean.status, 0) << clean.err;
  ASSERT_TRUE(FileHolds(news_, newNews));
  const std::map<std::string, long> counts = ReadFaultReport(root_ / "report", nullptr);
  const long calls = CountedCalls(counts);
  ASSERT_GT(counts.at("copy_file_range") + counts.at("write"), 16) << "the copy took few calls";

  int keptOld = 0, gotNew = 0, stale = 0;
  const std::vector<long> points = KillPoints(calls, GetParam().spread);
  for (const long at : points) {
    SCOPED_TRACE("killed before counted call " + std::to_string(at) + " of " + std::to_string(calls));
    for (const std::string& name : Entries(work_)) {
      if (name != "bbs.cfg" && name != "news.txt") fs::remove(work_ / name);
    }
    WriteBytes(news_, oldNews_);

    const Outcome outcome = Run(at);
    EXPECT_EQ(outcome.signal, SIGKILL) << "the run did not reach its kill point: " << outcome.err;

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

    const Outcome again = Run();
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(FileHolds(news_, isNew ? newerNews : newNews)) << "the run after the kill";
    EXPECT_EQ(Entries(work_), (std::vector<std::string>{"bbs.cfg", "news.txt"}));
    EXPECT_EQ(Entries(newsDir_), (std::vector<std::string>{"NEWS"}));
  }
  std::ostringstream figures;
  figures << GetParam().name << ": killed before " << points.size() << " of a run's " << calls
          << " counted calls; the news file was old " << keptOld << " times and new " << gotNew
          << " times; killed runs left " << stale << " atomic temporaries behind, all removed by the next run";
  std::cout << figures.str() << "\n";
  RecordProperty("figures", figures.str());
  EXPECT_GT(keptOld, 0);
  EXPECT_GT(gotNew, 0);
}

INSTANTIATE_TEST_SUITE_P(Places, KillTest, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

// A child that libfaketime ran and that was killed leaves libfaketime's
// files in /dev/shm; collecting it removes them.
TEST(KilledChildTest, CollectingAKilledRunRemovesItsFaketimeFiles) {
  if (!ClockCanBePinned()) GTEST_SKIP() << "faketime is not installed";
  const fs::path root = MakeTempDir("killed-child");
  WriteBytes(root / "bbs.cfg", ConfigText("Kill Board", (root / "NEWS").string()));
  WriteBytes(root / "news.txt", "A line\r\n");
  Launch launch;
  launch.dir = root;
  launch.args = {"-Cbbs.cfg", "-Fnews.txt"};
  launch.errFile = root / "err";
  launch.inject = true;
  launch.env.emplace_back("YARCHRN_KILL_AT", "1");
  Child child(launch);
  siginfo_t ended{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child.Pid()), &ended, WEXITED | WNOWAIT), 0);
  for (const fs::path& file : FaketimeFiles(child.Pid())) EXPECT_TRUE(fs::exists(file)) << file << " before";
  EXPECT_EQ(child.Wait().signal, SIGKILL);
  for (const fs::path& file : FaketimeFiles(child.Pid())) EXPECT_FALSE(fs::exists(file)) << file << " after";
  fs::remove_all(root);
}

}  // namespace
}  // namespace yarchrn::faults
