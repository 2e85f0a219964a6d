// yarchrn-news keep --archive under every injected failure and under kills:
// the news file and the archive each hold their old bytes or their new
// ones, every entry stands in at least one of them (the archive is replaced
// first), a run that did not finish says so with status 1, and the next run
// finishes the work.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>

#include "harness.h"
#include "support/temp_dir.h"

namespace yarchrn::faults {
namespace {

constexpr int kKept = 2;

struct ArchiveScenario {
  const char* name;
  std::optional<std::string> archive;  // before the run; none: it is made
  size_t olderTextBytes;
};

std::string OlderText(size_t bytes) {
  const std::string line = "@X0E News of long ago, kept in the file below the blocks.\r\n";
  std::string text;
  text.reserve(bytes);
  while (text.size() + line.size() <= bytes) text += line;
  return text;
}

// A news file of four blocks that the built yarchrn made over older text.
class NewsKeepTest : public ::testing::Test {
 protected:
  void MakeNews(const std::string& purpose, size_t olderTextBytes, const fs::path& base = {}) {
    root_ = MakeTempDir(purpose, base);
    work_ = root_ / "work";
    newsDir_ = root_ / "news";
    news_ = newsDir_ / "NEWS";
    archive_ = newsDir_ / "NEWS.OLD";
    fs::create_directories(work_);
    fs::create_directories(newsDir_);
    WriteBytes(work_ / "bbs.cfg", ConfigText("Keep Board", news_.string()));
    const std::string older = OlderText(olderTextBytes);
    WriteBytes(news_, older + "\x1a");
    std::vector<size_t> sizes;
    for (int night = 1; night <= 4; ++night) {
      WriteBytes(work_ / "news.txt", "Night " + std::to_string(night) + " of the board\r\n");
      Launch launch;
      launch.dir = work_;
      launch.args = {"-Cbbs.cfg", "-Fnews.txt"};
      const Outcome outcome = RunProgram(launch);
      ASSERT_EQ(outcome.status, 0) << outcome.err;
      sizes.push_back(fs::file_size(news_));
    }
    oldNews_ = ReadBytes(news_);
    const size_t blocks = oldNews_.size() - older.size() - 1;
    const size_t block = blocks / 4;  // the nights' blocks are the same size
    newNews_ = oldNews_.substr(0, kKept * block) + "\x1a";
    removed_ = oldNews_.substr(kKept * block, oldNews_.size() - 1 - kKept * block);
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  std::string NewArchive(const std::optional<std::string>& archive) const {
    return removed_ + (archive ? *archive : std::string("\x1a"));
  }

  void Reset(const std::optional<std::string>& archive) {
    WriteBytes(news_, oldNews_);
    fs::remove(archive_);
    if (archive) WriteBytes(archive_, *archive);
  }

  Launch Keep(std::vector<std::pair<std::string, std::string>> env = {}, bool inject = false) const {
    Launch launch;
    launch.program = YARCHRN_NEWS_BINARY;
    launch.dir = work_;
    launch.args = {"-C", "bbs.cfg", "keep", std::to_string(kKept), "--archive", archive_.string()};
    launch.env = std::move(env);
    launch.inject = inject;
    launch.timeoutSeconds = 60;
    launch.errFile = root_ / "err";
    return launch;
  }

  // The replacements' temporaries a failed or killed run left.
  int Leftovers() const {
    int stale = 0;
    for (const std::string& name : Entries(newsDir_)) stale += name.rfind(".yarchrn-", 0) == 0;
    return stale;
  }

  // What the two files hold: each old or new, and no entry in neither.
  // True when the news is the new one.
  bool CheckFiles(const std::optional<std::string>& archive) const {
    const bool newsIsNew = FileHolds(news_, newNews_);
    const bool newsIsOld = FileHolds(news_, oldNews_);
    const bool archiveIsNew = FileHolds(archive_, NewArchive(archive));
    const bool archiveIsOld = archive ? FileHolds(archive_, *archive) : !fs::exists(archive_);
    EXPECT_TRUE(newsIsNew || newsIsOld) << "the news file holds neither its old bytes nor the new ones";
    EXPECT_TRUE(archiveIsNew || archiveIsOld) << "the archive holds neither its old bytes nor the new ones";
    EXPECT_TRUE(!newsIsNew || archiveIsNew) << "entries taken out of the news are in neither file";
    return newsIsNew;
  }

  fs::path root_, work_, newsDir_, news_, archive_;
  std::string oldNews_, newNews_, removed_;
};

class NewsKeepFaultTest : public NewsKeepTest, public ::testing::WithParamInterface<ArchiveScenario> {};

const ArchiveScenario kArchiveScenarios[] = {
    {"NewArchive", std::nullopt, 1536 * 1024},
    {"EarlierArchive", std::string("@CLS@\r\nArchived long ago\r\n\x1a"), 1536 * 1024},
};

TEST_P(NewsKeepFaultTest, EveryFailedCallLeavesEachFileOldOrNewAndNoEntryInNeither) {
  if (!ClockCanBePinned()) GTEST_SKIP() << "faketime is not installed: the block bytes cannot be pinned";
  MakeNews(std::string("news-inject-") + GetParam().name, GetParam().olderTextBytes);
  const std::optional<std::string>& archive = GetParam().archive;
  const fs::path report = root_ / "report";

  Reset(archive);
  const Outcome clean = RunProgram(Keep({{"YARCHRN_FAULT_REPORT", report.string()}}, true));
  ASSERT_EQ(clean.status, 0) << clean.err;
  ASSERT_TRUE(CheckFiles(archive));
  const std::map<std::string, long> counts = ReadFaultReport(report, nullptr);
  ASSERT_GT(counts.at("rename"), 1) << "the archive and the news are each renamed into place";

  int points = 0, finished = 0, stopped = 0;
  for (const auto& [op, count] : counts) {
    for (long at = 1; at <= count; ++at) {
      for (const int error : {ENOSPC, EIO}) {
        SCOPED_TRACE(op + " call " + std::to_string(at) + " failing with " + MessageFor(error));
        Reset(archive);
        fs::remove(report);
        const Outcome outcome = RunProgram(Keep({{"YARCHRN_FAULT_REPORT", report.string()},
                                                 {"YARCHRN_FAULT_OP", op},
                                                 {"YARCHRN_FAULT_AT", std::to_string(at)},
                                                 {"YARCHRN_FAULT_ERRNO", std::to_string(error)}},
                                                true));
        ++points;
        std::string fired;
        ReadFaultReport(report, &fired);
        EXPECT_EQ(fired, op + " " + std::to_string(at)) << "the run did not repeat the clean run's calls";
        EXPECT_EQ(outcome.signal, 0) << outcome.err;
        const bool done = CheckFiles(archive);
        const bool archiveDone = FileHolds(archive_, NewArchive(archive));
        if (done) {
          ++finished;
        } else {
          ++stopped;
          EXPECT_EQ(outcome.status, 1) << "the news was not changed, yet the run did not fail";
          EXPECT_EQ(outcome.err.rfind("yarchrn-news: ", 0), 0u) << outcome.err;
          EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        }
        if (op != "unlink") {
          EXPECT_EQ(Leftovers(), 0) << "a temporary was left beside the news";
        }

        // The sysop runs it again: the news is kept to its newest entries,
        // and an archive that took the entries already has them twice.
        const Outcome again = RunProgram(Keep());
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_TRUE(FileHolds(news_, newNews_)) << "the run after the fault";
        const std::string archived = !done && archiveDone ? removed_ + NewArchive(archive) : NewArchive(archive);
        EXPECT_TRUE(FileHolds(archive_, archived)) << "the archive after the run after the fault";
        EXPECT_EQ(Leftovers(), 0);
      }
    }
  }
  std::ostringstream figures;
  figures << "keep --archive, " << GetParam().name << ": " << points << " injection points, " << finished
          << " finished anyway, " << stopped << " stopped with status 1";
  std::cout << figures.str() << "\n";
  RecordProperty("figures", figures.str());
}

INSTANTIATE_TEST_SUITE_P(Archives, NewsKeepFaultTest, ::testing::ValuesIn(kArchiveScenarios),
                         [](const ::testing::TestParamInfo<ArchiveScenario>& info) { return std::string(info.param.name); });

// In memory a run is killed before every one of its counted calls; on the
// disk before a spread of them.
struct KillPlace {
  const char* name;
  const char* base;  // empty: the temp directory
  int spread;        // kill points; 0: every counted call
};

class NewsKeepKillTest : public NewsKeepTest, public ::testing::WithParamInterface<KillPlace> {};

const KillPlace kKillPlaces[] = {{"Tmpfs", "/dev/shm", 0}, {"Disk", "", 12}};

TEST_P(NewsKeepKillTest, AKillAtAnyCountedCallLeavesEachFileOldOrNewAndNoEntryInNeither) {
  if (!ClockCanBePinned()) GTEST_SKIP() << "faketime is not installed: the block bytes cannot be pinned";
  const fs::path base = GetParam().base;
  if (!base.empty() && !fs::is_directory(base)) GTEST_SKIP() << base << " is not here";
  // The archive takes the older text: 16 MB, copied in dozens of calls
  // before the news is cut.
  MakeNews(std::string("news-kill-") + GetParam().name, 16 * 1024 * 1024, base);
  const std::optional<std::string> archive = std::string("@CLS@\r\nArchived long ago\r\n\x1a");
  const fs::path report = root_ / "report";

  // The clean run's counted calls are the kill points.
  Reset(archive);
  const Outcome clean = RunProgram(Keep({{"YARCHRN_FAULT_REPORT", report.string()}}, true));
  ASSERT_EQ(clean.status, 0) << clean.err;
  ASSERT_TRUE(CheckFiles(archive));
  const std::map<std::string, long> counts = ReadFaultReport(report, nullptr);
  const long calls = CountedCalls(counts);
  ASSERT_GT(counts.at("copy_file_range") + counts.at("write"), 16) << "the copy took few calls";

  int stale = 0, newNews = 0, newArchive = 0;
  const std::vector<long> points = KillPoints(calls, GetParam().spread);
  for (const long at : points) {
    SCOPED_TRACE("killed before counted call " + std::to_string(at) + " of " + std::to_string(calls));
    Reset(archive);
    const Outcome outcome = RunProgram(Keep({{"YARCHRN_KILL_AT", std::to_string(at)}}, true));
    EXPECT_EQ(outcome.signal, SIGKILL) << "the run did not reach its kill point: " << outcome.err;
    const bool done = CheckFiles(archive);
    const bool archiveDone = FileHolds(archive_, NewArchive(archive));
    newNews += done;
    newArchive += archiveDone;
    stale += Leftovers();

    const Outcome again = RunProgram(Keep());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(FileHolds(news_, newNews_)) << "the run after the kill";
    const std::string archived = !done && archiveDone ? removed_ + NewArchive(archive) : NewArchive(archive);
    EXPECT_TRUE(FileHolds(archive_, archived)) << "the archive after the run after the kill";
    EXPECT_EQ(Leftovers(), 0);
  }
  std::ostringstream figures;
  figures << "keep --archive, " << GetParam().name << ": killed before " << points.size() << " of a run's " << calls
          << " counted calls; the archive was new " << newArchive << " times and the news " << newNews
          << " times; killed runs left " << stale << " temporaries, all removed by the next run";
  std::cout << figures.str() << "\n";
  RecordProperty("figures", figures.str());
}

INSTANTIATE_TEST_SUITE_P(Places, NewsKeepKillTest, ::testing::ValuesIn(kKillPlaces),
                         [](const ::testing::TestParamInfo<KillPlace>& info) { return std::string(info.param.name); });

// A keep and a nightly install at the same moment take turns under the one
// lock: whichever comes second works on the other's result, and no block is
// lost or brought back.
TEST_F(NewsKeepTest, AKeepAndAnInstallAtOnceTakeTurns) {
  if (!ClockCanBePinned()) GTEST_SKIP() << "faketime is not installed: the block bytes cannot be pinned";
  // Older text large enough that both take a while, so the runs overlap.
  MakeNews("news-at-once", 16 * 1024 * 1024);
  WriteBytes(work_ / "news.txt", "Night 5 of the board\r\n");
  Launch install;
  install.dir = work_;
  install.args = {"-Cbbs.cfg", "-Fnews.txt"};
  install.errFile = root_ / "install-err";
  fs::remove(news_);
  ASSERT_EQ(RunProgram(install).status, 0);
  const std::string night5 = ReadBytes(news_);
  const std::string kept = newNews_.substr(0, newNews_.size() - 1);
  const size_t block = kept.size() / kKept;
  const std::string keepFirst = night5 + kept + "\x1a";
  const std::string installFirst = night5 + kept.substr(0, block) + "\x1a";

  int keptFirst = 0, installedFirst = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Reset(std::nullopt);
    // Either may start first; the keep reads much less before it locks.
    std::optional<Child> installing, keeping;
    if (round % 2 == 0) installing.emplace(install);
    keeping.emplace(Keep());
    if (round % 2 == 1) installing.emplace(install);
    const Outcome installed = installing->Wait();
    const Outcome keptOutcome = keeping->Wait();
    ASSERT_EQ(installed.status, 0) << installed.err;
    ASSERT_EQ(keptOutcome.status, 0) << keptOutcome.err;
    const std::string news = ReadBytes(news_);
    const std::string archive = ReadBytes(archive_);
    if (news == keepFirst) {
      ++keptFirst;
      EXPECT_TRUE(archive == removed_ + "\x1a");
    } else {
      EXPECT_TRUE(news == installFirst) << "the news is neither the keep's result installed on nor the install's kept";
      EXPECT_TRUE(archive == kept.substr(block) + removed_ + "\x1a");
      ++installedFirst;
    }
  }
  std::cout << "keep and install at once: the keep came first " << keptFirst << " times, the install "
            << installedFirst << " times\n";
}

}  // namespace
}  // namespace yarchrn::faults
