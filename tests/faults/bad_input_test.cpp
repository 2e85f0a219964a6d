// What a sysop can really hand the program: a configuration of binary
// garbage, a directory where a file belongs, a text file of one enormous
// line, names with bytes above 127, a news file of a gigabyte. Each gets the
// usage screen or a clear fatal report, or a correct run; never a crash, a
// hang or a wrong news file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <sstream>

#include "harness.h"
#include "support/small_file_systems.h"
#include "support/temp_dir.h"

namespace yarchrn::faults {
namespace {

const char kUsageEnd[] = "Yarrowick Chronicle ran unsuccessful";
const char kOldNews[] = "@X0FOld news\r\nthat must survive\r\n";

const char* const kSystemMessages[] = {
    "Illegal function call", "Out of memory",   "Bad file name or number", "Bad file mode",
    "Input past end of file", "File not found", "Path not found",          "Path/File access error",
    "Permission denied",      "Too many files", "Bad file name",           "Disk full",
    "Device I/O error",
};

bool NamesASystemCondition(const std::string& err) {
  for (const char* message : kSystemMessages) {
    if (err.find(message) != std::string::npos) return true;
  }
  return false;
}

class BadInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ClockCanBePinned()) GTEST_SKIP() << "faketime is not installed: the block bytes cannot be pinned";
    // Short: the join's command line holds the news file's whole name.
    static int test = 0;
    root_ = MakeTempDir("bad-" + std::to_string(++test));
    work_ = root_ / "work";
    newsDir_ = root_ / "news";
    news_ = newsDir_ / "NEWS";
    fs::create_directories(work_);
    fs::create_directories(newsDir_);
    WriteBytes(news_, kOldNews);
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  Outcome Start(const std::vector<std::string>& args) {
    Launch launch;
    launch.dir = work_;
    launch.args = args;
    launch.errFile = root_ / "err";
    launch.timeoutSeconds = 120;
    return RunProgram(launch);
  }

  // The block that a text file makes, from a run in a scratch directory
  // without old news.
  std::string BlockFor(const std::string& ascii) {
    const fs::path scratch = root_ / "scratch";
    fs::create_directories(scratch);
    WriteBytes(scratch / "bbs.cfg", ConfigText("Bad Input Board", (scratch / "NEWS").string()));
    WriteBytes(scratch / "news.txt", ascii);
    Launch launch;
    launch.dir = scratch;
    launch.args = {"-Cbbs.cfg", "-Fnews.txt"};
    launch.errFile = root_ / "scratch.err";
    const Outcome outcome = RunProgram(launch);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::string block = ReadBytes(scratch / "NEWS");
    fs::remove_all(scratch);
    return block;
  }

  fs::path root_, work_, newsDir_, news_;
};

TEST_F(BadInputTest, AConfigurationOfBinaryGarbageNeverCrashesOrTouchesTheNews) {
  WriteBytes(work_ / "news.txt", "A line\r\n");
  const std::string block = BlockFor("A line\r\n");
  std::mt19937 random(20240102);
  int fatal = 0, ran = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string garbage(random() % (round < 20 ? 64 : 4096), '\0');
    for (char& byte : garbage) {
      byte = static_cast<char>(random() % 256);
      // Separators stay out, so that whatever the garbage names lies in the
      // test's own directory.
      if (byte == '/' || byte == '\\' || byte == ':') byte = 'x';
    }
    // Half the rounds have line ends, so that the fields are found and the
    // fifth names a file.
    if (round % 2 == 1) {
      for (size_t at = 5; at < garbage.size(); at += 5 + random() % 20) garbage.replace(at, 2, "\r\n");
    }
    for (const std::string& name : Entries(work_)) {
      if (name != "news.txt") fs::remove_all(work_ / name);
    }
    WriteBytes(work_ / "bbs.cfg", garbage);
    const Outcome outcome = Start({"-Cbbs.cfg", "-Fnews.txt"});
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_FALSE(outcome.hung);
    EXPECT_TRUE(outcome.status == 0 || outcome.status == 255) << outcome.status;
    if (outcome.status == 255) {
      ++fatal;
      EXPECT_TRUE(NamesASystemCondition(outcome.err)) << outcome.err;
    } else {
      ++ran;
    }
    EXPECT_TRUE(FileHolds(news_, kOldNews)) << "the configured news file was touched";
    // Whatever file the garbage named holds a block and nothing else: its
    // header names the garbage board, the rest is the block's own.
    const std::string rest = block.substr(block.find("A line"));
    for (const std::string& name : Entries(work_)) {
      if (name == "bbs.cfg" || name == "news.txt" || name == "Nws2.Tmp") continue;
      EXPECT_EQ(outcome.status, 0) << "a failed run left " << name;
      const std::string bytes = ReadBytes(work_ / name);
      EXPECT_TRUE(bytes.size() > rest.size() && bytes.ends_with(rest)) << name << " is not a block";
    }
  }
  std::cout << "garbage configurations: " << fatal << " fatal reports, " << ran << " runs that installed\n";
}

// A directory where a file belongs.
struct DirectoryCase {
  const char* name;
  const char* directory;   // which name in work is a directory
  const char* newsFile;    // field 5: relative to work
  int status;
  const char* message;
};

const DirectoryCase kDirectoryCases[] = {
    {"Configuration", "bbs.cfg", "NEWS", 1, kUsageEnd},
    {"AsciiFile", "news.txt", "NEWS", 1, kUsageEnd},
    {"NewsFile", "NEWS", "NEWS", 255, "Path/File access error"},
};

class DirectoryInsteadOfFileTest : public BadInputTest, public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(DirectoryInsteadOfFileTest, GetsTheUsageScreenOrAFatalReportAndChangesNothing) {
  const DirectoryCase& c = GetParam();
  fs::create_directories(work_ / c.directory);
  fs::create_directories(work_ / c.directory / "inside");
  if (!fs::exists(work_ / "bbs.cfg")) WriteBytes(work_ / "bbs.cfg", ConfigText("Board", c.newsFile));
  if (!fs::exists(work_ / "news.txt")) WriteBytes(work_ / "news.txt", "A line\r\n");
  const Outcome outcome = Start({"-Cbbs.cfg", "-Fnews.txt"});
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  EXPECT_EQ(Entries(work_ / c.directory), (std::vector<std::string>{"inside"})) << "the directory was changed";
  for (const std::string& name : Entries(work_)) {
    EXPECT_TRUE(name == "bbs.cfg" || name == "news.txt" || name == c.directory || (c.status != 1 && name == "Nws2.Tmp"))
        << "left behind: " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Places, DirectoryInsteadOfFileTest, ::testing::ValuesIn(kDirectoryCases),
                         [](const ::testing::TestParamInfo<DirectoryCase>& info) { return std::string(info.param.name); });

TEST_F(BadInputTest, AnAsciiFileOfOneHundredMegabyteLineGivesItsFirstSeventyCharacters) {
  WriteBytes(work_ / "bbs.cfg", ConfigText("Bad Input Board", news_.string()));
  std::string line(100 * 1024 * 1024, 'x');
  for (size_t i = 0; i < 70; ++i) line[i] = static_cast<char>('A' + i % 26);
  WriteBytes(work_ / "news.txt", line);
  const std::string block = BlockFor(line.substr(0, 70));
  line = {};
  const Outcome outcome = Start({"-Cbbs.cfg", "-Fnews.txt"});
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(FileHolds(news_, Joined(block, std::string(kOldNews))));
  EXPECT_EQ(Entries(work_), (std::vector<std::string>{"bbs.cfg", "news.txt"}));
  std::cout << "one line of 100 MB: peak resident set " << outcome.peakRssKb / 1024 << " MB\n";
}

// Names as a sysop's files have them: code page 437 letters, or UTF-8.
struct NameCase {
  const char* name;
  const char* config;
  const char* ascii;
  const char* news;
};

const NameCase kNameCases[] = {
    {"CodePage437", "b\x8e\x99rd.cfg", "n\x81ws\xe1.txt", "N\x84WS\xfe"},
    {"Utf8", "b\xc3\xa4rd.cfg", "n\xc3\xbcws.txt", "N\xc3\x96WS\xe2\x95\x90"},
};

class HighByteNameTest : public BadInputTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(HighByteNameTest, FilesWithBytesAbove127AreFoundAndWritten) {
  const NameCase& c = GetParam();
  const fs::path news = newsDir_ / c.news;
  WriteBytes(news, kOldNews);
  WriteBytes(work_ / c.config, ConfigText("Bad Input Board", news.string()));
  WriteBytes(work_ / c.ascii, "A line\r\n");
  const std::string block = BlockFor("A line\r\n");
  const Outcome outcome = Start({std::string("-C") + c.config, std::string("-F") + c.ascii});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(FileHolds(news, Joined(block, std::string(kOldNews))));
  EXPECT_TRUE(FileHolds(news_, kOldNews)) << "another news file was touched";
  EXPECT_EQ(Entries(newsDir_).size(), 2u);
  EXPECT_EQ(Entries(work_).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Encodings, HighByteNameTest, ::testing::ValuesIn(kNameCases),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// The news file's bytes, checked as a stream: the block, then `zeros` bytes
// of 0, then one Ctrl-Z.
bool HoldsBlockZerosAndMark(const fs::path& path, const std::string& block, size_t zeros) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> buffer(1 << 20);
  size_t at = 0;
  bool good = true;
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && good; ++i, ++at) {
      const char expected = at < block.size() ? block[at] : at < block.size() + zeros ? '\0' : '\x1a';
      good = buffer[static_cast<size_t>(i)] == expected;
    }
  }
  close(fd);
  return good && at == block.size() + zeros + 1;
}

TEST_F(BadInputTest, AGigabyteNewsFileStreamsThroughInFlatMemory) {
  constexpr size_t kGigabyte = size_t{1} << 30;
  // A gigabyte of news and its copies: room of its own, 4 GB of tmpfs, so
  // that the test runs however full the disk is. Without root, on the disk
  // when that has the room.
  SmallFileSystems room;
  if (geteuid() == 0) {
    ASSERT_TRUE(room.Mount(root_ / "room", 4 * 1024 * 1024)) << "cannot mount a tmpfs of 4 GB";
    work_ = root_ / "room" / "work";
    newsDir_ = root_ / "room" / "news";
    news_ = newsDir_ / "NEWS";
    fs::create_directories(work_);
    fs::create_directories(newsDir_);
  } else {
    struct statvfs space{};
    if (statvfs(root_.c_str(), &space) != 0 ||
        static_cast<double>(space.f_bavail) * static_cast<double>(space.f_frsize) < 4.0 * kGigabyte) {
      GTEST_SKIP() << "needs root (a tmpfs of 4 GB) or 4 GB free: a gigabyte of news and its copies";
    }
  }
  WriteBytes(work_ / "bbs.cfg", ConfigText("Bad Input Board", news_.string()));
  WriteBytes(work_ / "news.txt", "A line\r\n");
  const std::string block = BlockFor("A line\r\n");
  fs::remove(news_);
  {
    const int fd = open(news_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kGigabyte)), 0);  // sparse: zeros that take no room
    close(fd);
  }
  const Outcome outcome = Start({"-Cbbs.cfg", "-Fnews.txt"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(HoldsBlockZerosAndMark(news_, block, kGigabyte));
  EXPECT_EQ(Entries(work_), (std::vector<std::string>{"bbs.cfg", "news.txt"}));
  std::cout << "news file of 1 GB: peak resident set " << outcome.peakRssKb / 1024 << " MB\n";
  // However large the news, the copies go through in blocks.
  EXPECT_LT(outcome.peakRssKb, 128 * 1024);
}

}  // namespace
}  // namespace yarchrn::faults
