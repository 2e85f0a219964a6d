// Every file operation of a -F run, failed once at each of its calls: the
// news file holds its old bytes or the complete new content, the old news
// is never gone, a run that did not install its block says why with status
// 255, and the next run without a fault installs correctly.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>

#include "harness.h"
#include "support/temp_dir.h"

namespace yarchrn::faults {
namespace {

struct Scenario {
  const char* name;
  std::optional<std::string> oldNews;
  // Only the owner's: the old news is saved as a second name of the file,
  // not copied.
  mode_t mode = 0644;
};

std::string LargeOldNews() {
  // Over one copy block of the interpreter, so copies and joins take more
  // than one read and write.
  std::string text;
  for (int i = 0; text.size() < 1536 * 1024; ++i) {
    text += "@X0E Old news line " + std::to_string(i) + ": the board was down for maintenance.\r\n";
  }
  return text;
}

std::string AsciiText() {
  // Longer than one input block of the file channels; more than 500 lines,
  // so the import stops before the end.
  std::string text;
  for (int i = 1; i <= 520; ++i) text += "Line " + std::to_string(i) + " " + std::string(700, 'a' + i % 26) + "\r\n";
  return text;
}

const Scenario kScenarios[] = {
    {"NoOldNews", std::nullopt},
    {"OldNews", LargeOldNews()},
    {"OldNewsEndingInCtrlZ", std::string("@X07Earlier block\r\nand its old news\r\n\x1a")},
    {"OldNewsOnlyTheOwners", LargeOldNews(), 0600},
};

const int kErrors[] = {ENOSPC, EIO};

class FaultInjectionTest : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    if (!ClockCanBePinned()) GTEST_SKIP() << "faketime is not installed: the block bytes cannot be pinned";
    root_ = MakeTempDir(std::string("inject-") + GetParam().name);
    work_ = root_ / "work";
    newsDir_ = root_ / "news";
    news_ = newsDir_ / "NEWS";
    fs::create_directories(work_);
    fs::create_directories(newsDir_);
    WriteBytes(work_ / "bbs.cfg", ConfigText("Fault Board", news_.string()));
    WriteBytes(work_ / "news.txt", AsciiText());
    block_ = ReferenceBlock();
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  // The block alone: a run without old news leaves exactly it.
  std::string ReferenceBlock() {
    Reset(std::nullopt);
    const Outcome outcome = Start({});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return ReadBytes(news_);
  }

  void Reset(const std::optional<std::string>& oldNews) {
    for (const std::string& name : Entries(work_)) {
      if (name != "bbs.cfg" && name != "news.txt") fs::remove_all(work_ / name);
    }
    fs::remove_all(newsDir_);
    fs::create_directories(newsDir_);
    if (oldNews) {
      WriteBytes(news_, *oldNews);
      chmod(news_.c_str(), GetParam().mode);
    }
  }

  Outcome Start(std::vector<std::pair<std::string, std::string>> env, bool inject = false) {
    Launch launch;
    launch.dir = work_;
    launch.args = {"-Cbbs.cfg", "-Fnews.txt", "-T12"};
    launch.env = std::move(env);
    launch.inject = inject;
    launch.timeoutSeconds = 30;
    return RunProgram(launch);
  }

  fs::path root_, work_, newsDir_, news_;
  std::string block_;
};

TEST_P(FaultInjectionTest, EveryFailedCallLeavesOldOrNewNewsAndTheNextRunInstalls) {
  const std::optional<std::string>& oldNews = GetParam().oldNews;
  const std::string newNews = Joined(block_, oldNews);
  const fs::path report = root_ / "report";

  Reset(oldNews);
  fs::remove(report);
  const Outcome clean = Start({{"YARCHRN_FAULT_REPORT", report.string()}}, true);
  ASSERT_EQ(clean.status, 0) << clean.err;
  ASSERT_TRUE(FileHolds(news_, newNews));
  const std::map<std::string, long> counts = ReadFaultReport(report, nullptr);
  ASSERT_FALSE(counts.empty()) << "the injection library did not report";
  ASSERT_GT(counts.at("write"), 0);
  ASSERT_GT(counts.at("rename"), 0);

  int points = 0, survived = 0, installed = 0, refused = 0;
  for (const auto& [op, count] : counts) {
    for (long at = 1; at <= count; ++at) {
      for (const int error : kErrors) {
        const std::string label = op + " call " + std::to_string(at) + " failing with " + MessageFor(error);
        SCOPED_TRACE(label);
        const int failuresBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        Reset(oldNews);
        fs::remove(report);
        const Outcome outcome = Start({{"YARCHRN_FAULT_REPORT", report.string()},
                                       {"YARCHRN_FAULT_OP", op},
                                       {"YARCHRN_FAULT_AT", std::to_string(at)},
                                       {"YARCHRN_FAULT_ERRNO", std::to_string(error)}},
                                      true);
        ++points;
        std::string fired;
        ReadFaultReport(report, &fired);
        EXPECT_EQ(outcome.signal, 0) << outcome.err;
        EXPECT_FALSE(outcome.hung);
        EXPECT_EQ(fired, op + " " + std::to_string(at)) << "the run did not repeat the clean run's calls";

        const std::optional<std::string> now = ReadIfPresent(news_);
        const bool gotNew = now == newNews;
        EXPECT_TRUE(gotNew || now == oldNews) << "the news file holds neither its old bytes nor the new content";
        if (gotNew) {
          ++installed;
        } else {
          ++refused;
          EXPECT_EQ(outcome.status, 255) << "the block was not installed, yet the run did not fail";
          EXPECT_NE(outcome.err.find(MessageFor(error)), std::string::npos) << outcome.err;
        }
        // A copy of the old news, when one is left, is a whole copy.
        if (const std::optional<std::string> saved = ReadIfPresent(work_ / "Nws.Tmp")) {
          EXPECT_TRUE(saved == oldNews) << "Nws.Tmp is not the old news";
        }
        // Nothing but the inputs and, after a failure, the two temporary
        // files; the news file's directory holds the news file alone. A
        // lock file stays only where its removal was the call that failed.
        const auto lockLeft = [&op](const std::string& name) { return name == ".yarchrn.lock" && op == "unlink"; };
        for (const std::string& name : Entries(work_)) {
          const bool input = name == "bbs.cfg" || name == "news.txt";
          const bool temporary = name == "Nws.Tmp" || name == "Nws2.Tmp";
          EXPECT_TRUE(input || lockLeft(name) || (temporary && (outcome.status != 0 || op == "unlink")))
              << "left in the work directory: " << name;
        }
        for (const std::string& name : Entries(newsDir_)) {
          EXPECT_TRUE(name == "NEWS" || lockLeft(name)) << "left beside the news file: " << name;
        }

        // The sysop runs it again, and it works.
        const Outcome again = Start({});
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_TRUE(ReadIfPresent(news_) == Joined(block_, now)) << "the run after the fault";
        EXPECT_EQ(Entries(work_), (std::vector<std::string>{"bbs.cfg", "news.txt"}));

        const int failuresAfter = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        if (failuresAfter == failuresBefore) ++survived;
      }
    }
  }
  std::ostringstream figures;
  figures << GetParam().name << ": " << points << " injection points run, " << survived << " survived ("
          << installed << " installed the block anyway, " << refused << " refused it with status 255)";
  std::cout << figures.str() << "\n";
  RecordProperty("figures", figures.str());
  EXPECT_EQ(survived, points);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultInjectionTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace yarchrn::faults
