// Runs at once and runs in a row. Runs that store into one news file at the
// same moment take turns: every block ends up in it, newest first, and
// nothing is lost or left behind. A thousand runs in a row leave every block
// in order and exactly one Ctrl-Z, the last byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "harness.h"
#include "support/temp_dir.h"

namespace yarchrn::faults {
namespace {

std::string AsciiFor(const std::string& who) {
  std::string text;
  for (int i = 1; i <= 25; ++i) text += "News from " + who + ", line " + std::to_string(i) + "\r\n";
  return text;
}

// Runs from the same current directory share "Nws.Tmp" and "Nws2.Tmp";
// runs from different ones share only the news file.
struct Arrangement {
  const char* name;
  int runs;
  bool sameDirectory;
};

const Arrangement kArrangements[] = {
    {"TwoFromOneDirectory", 2, true},
    {"TwoFromTwoDirectories", 2, false},
    {"FourFromOneDirectory", 4, true},
    {"FourFromFourDirectories", 4, false},
};

constexpr int kRounds = 15;

// The order in which the runs stored, when the news file is every block
// joined in front of the old news, the last one's first; nothing otherwise.
std::optional<std::vector<int>> StoringOrder(const std::string& now, const std::vector<std::string>& blocks,
                                             const std::string& oldNews) {
  std::vector<int> order(blocks.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  do {
    std::optional<std::string> expected = oldNews;
    for (int i : order) expected = Joined(blocks[static_cast<size_t>(i)], expected);
    if (now == *expected) return order;
  } while (std::next_permutation(order.begin(), order.end()));
  return std::nullopt;
}

class RunsAtOnceTest : public ::testing::TestWithParam<Arrangement> {
 protected:
  void SetUp() override {
    if (!ClockCanBePinned()) GTEST_SKIP() << "faketime is not installed: the block bytes cannot be pinned";
    root_ = MakeTempDir(std::string("at-once-") + GetParam().name);
    newsDir_ = root_ / "news";
    news_ = newsDir_ / "NEWS";
    fs::create_directories(newsDir_);
    // Old news big enough that storing takes a while, so the runs overlap.
    for (int i = 0; oldNews_.size() < 8 * 1024 * 1024; ++i) oldNews_ += "Old news " + std::to_string(i) + "\r\n";
    for (int i = 0; i < GetParam().runs; ++i) {
      const std::string who = std::string(1, static_cast<char>('a' + i));
      const fs::path dir = root_ / (GetParam().sameDirectory ? "work" : "work-" + who);
      fs::create_directories(dir);
      WriteBytes(dir / "bbs.cfg", ConfigText("Busy Board", news_.string()));
      WriteBytes(dir / (who + ".txt"), AsciiFor(who));
      dirs_.push_back(dir);
      inputs_.push_back(who + ".txt");
    }
    // Each run's block alone.
    for (int i = 0; i < GetParam().runs; ++i) {
      fs::remove(news_);
      const Outcome outcome = RunProgram(LaunchFor(i));
      ASSERT_EQ(outcome.status, 0) << outcome.err;
      blocks_.push_back(ReadBytes(news_));
    }
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  Launch LaunchFor(int i) {
    Launch launch;
    launch.dir = dirs_[static_cast<size_t>(i)];
    launch.args = {"-Cbbs.cfg", "-F" + inputs_[static_cast<size_t>(i)]};
    launch.errFile = root_ / ("err-" + std::to_string(i));
    launch.timeoutSeconds = 60;
    return launch;
  }

  fs::path root_, newsDir_, news_;
  std::vector<fs::path> dirs_;
  std::vector<std::string> inputs_;
  std::vector<std::string> blocks_;
  std::string oldNews_;
};

TEST_P(RunsAtOnceTest, EveryBlockLandsNewestFirstAndNothingIsLeft) {
  const int runs = GetParam().runs;
  int orders = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteBytes(news_, oldNews_);
    std::vector<std::unique_ptr<Child>> children;
    for (int i = 0; i < runs; ++i) children.push_back(std::make_unique<Child>(LaunchFor(i)));
    for (const std::unique_ptr<Child>& child : children) {
      const Outcome outcome = child->Wait();
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_FALSE(outcome.hung);
    }

    // Some order of storing, the last one's block first.
    const std::optional<std::vector<int>> order = StoringOrder(ReadBytes(news_), blocks_, oldNews_);
    EXPECT_TRUE(order) << "the news file is no join of every block in front of the old news";
    if (order && !std::is_sorted(order->begin(), order->end())) ++orders;

    for (size_t i = 0; i < dirs_.size(); ++i) {
      std::vector<std::string> expected = {"bbs.cfg"};
      for (size_t j = 0; j < inputs_.size(); ++j) {
        if (dirs_[j] == dirs_[i]) expected.push_back(inputs_[j]);
      }
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(Entries(dirs_[i]), expected) << "left in " << dirs_[i];
    }
    EXPECT_EQ(Entries(newsDir_), (std::vector<std::string>{"NEWS"}));
  }
  std::cout << GetParam().name << ": " << kRounds << " rounds, " << orders
            << " stored in another order than started\n";
}

INSTANTIATE_TEST_SUITE_P(Arrangements, RunsAtOnceTest, ::testing::ValuesIn(kArrangements),
                         [](const ::testing::TestParamInfo<Arrangement>& info) { return std::string(info.param.name); });

// Runs that reach one news file by different names (its own, a link to it
// from another directory, another letter case) lock the one directory it
// stands in, and take turns.
TEST(RunsByOtherNamesTest, ALinkItsTargetAndAnotherCaseTakeTurns) {
  if (!ClockCanBePinned()) GTEST_SKIP() << "faketime is not installed: the block bytes cannot be pinned";
  const fs::path root = MakeTempDir("other-names");
  const fs::path news = root / "news" / "NEWS";
  fs::create_directories(root / "news");
  fs::create_directories(root / "elsewhere");
  fs::create_symlink(news, root / "elsewhere" / "NEWS");
  const std::string names[] = {news.string(), (root / "elsewhere" / "NEWS").string(), (root / "NEWS" / "news").string()};
  std::string oldNews;
  for (int i = 0; oldNews.size() < 8 * 1024 * 1024; ++i) oldNews += "Old news " + std::to_string(i) + "\r\n";
  std::vector<Launch> launches;
  std::vector<std::string> blocks;
  for (size_t i = 0; i < std::size(names); ++i) {
    const fs::path dir = root / ("work-" + std::to_string(i));
    fs::create_directories(dir);
    WriteBytes(dir / "bbs.cfg", ConfigText("Busy Board", names[i]));
    WriteBytes(dir / "news.txt", AsciiFor(std::to_string(i)));
    Launch launch;
    launch.dir = dir;
    launch.args = {"-Cbbs.cfg", "-Fnews.txt"};
    launch.errFile = root / ("err-" + std::to_string(i));
    launches.push_back(launch);
    // Alone, without old news: where no NEWS stands, the other case names
    // a file of its own.
    const Outcome alone = RunProgram(launch);
    ASSERT_EQ(alone.status, 0) << alone.err;
    for (const std::string& made : Entries(root / "news")) {
      blocks.push_back(ReadBytes(root / "news" / made));
      fs::remove(root / "news" / made);
    }
  }
  ASSERT_EQ(blocks.size(), std::size(names));
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteBytes(news, oldNews);
    std::vector<std::unique_ptr<Child>> children;
    for (const Launch& launch : launches) children.push_back(std::make_unique<Child>(launch));
    for (const std::unique_ptr<Child>& child : children) {
      const Outcome outcome = child->Wait();
      EXPECT_EQ(outcome.status, 0) << outcome.err;
    }
    EXPECT_TRUE(StoringOrder(ReadBytes(news), blocks, oldNews)) << "a block was lost: the runs did not take turns";
    EXPECT_EQ(Entries(root / "news"), (std::vector<std::string>{"NEWS"}));
  }
  fs::remove_all(root);
}

// A thousand runs in a row into one news file.
TEST(RunsInARowTest, AThousandRunsKeepEveryBlockNewestFirstAndOneCtrlZAtTheEnd) {
  if (!ClockCanBePinned()) GTEST_SKIP() << "faketime is not installed: the block bytes cannot be pinned";
  constexpr int kRuns = 1000;
  const fs::path root = MakeTempDir("in-a-row");
  const fs::path news = root / "NEWS";
  WriteBytes(root / "bbs.cfg", ConfigText("Steady Board", news.string()));
  auto marker = [](int run) {
    std::string digits = std::to_string(run);
    return "#" + std::string(4 - digits.size(), '0') + digits + "#";
  };
  Launch launch;
  launch.dir = root;
  launch.args = {"-Cbbs.cfg", "-Fnews.txt"};
  launch.errFile = root.string() + ".err";

  std::string templateBlock;
  for (int run = 1; run <= kRuns; ++run) {
    WriteBytes(root / "news.txt", "Run " + marker(run) + " of a thousand\r\nSame every time\r\n");
    const Outcome outcome = RunProgram(launch);
    ASSERT_EQ(outcome.status, 0) << "run " << run << ": " << outcome.err;
    if (run == 1) {
      templateBlock = ReadBytes(news);
      ASSERT_EQ(templateBlock.find(marker(1)), templateBlock.rfind(marker(1)));
    }
  }
  std::string expected;
  for (int run = kRuns; run >= 1; --run) {
    std::string block = templateBlock;
    block.replace(block.find(marker(1)), marker(1).size(), marker(run));
    expected += block;
  }
  expected += '\x1a';
  const std::string now = ReadBytes(news);
  EXPECT_EQ(std::count(now.begin(), now.end(), '\x1a'), 1);
  EXPECT_EQ(now.back(), '\x1a');
  EXPECT_TRUE(now == expected) << "the blocks are not all there, newest first (" << now.size() << " bytes, "
                               << expected.size() << " expected)";
  EXPECT_EQ(Entries(root), (std::vector<std::string>{"NEWS", "bbs.cfg", "news.txt"}));
  fs::remove_all(root);
  fs::remove(root.string() + ".err");
}

}  // namespace
}  // namespace yarchrn::faults
