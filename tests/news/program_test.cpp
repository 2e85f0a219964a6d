// The built yarchrn-news on news files that the built yarchrn made, as a job
// from cron runs them: the blocks listed in order, keep giving the file that
// the last installs give, what goes out in the archive, a news file left
// alone when nothing goes, and one line and a status for each wrong input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <cstdlib>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "news/news_options.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

const std::string kOldText = "@CLS@\r\n@X0FNews written by hand, long ago\r\nSecond line\r\n";

// One run of yarchrn: a text file with -F, or the editor typed on standard
// input.
struct Install {
  bool editor = false;
  int clock = 24;
  std::string board = {};  // the configuration's first line, UTF-8 or code page 437
  std::string title = {};  // the editor's
  std::vector<std::string> lines = {};
  std::string moment = {};  // "2026-12-24 03:00:00"
};

using Environment = std::vector<std::pair<std::string, std::string>>;

Environment PinnedAt(const std::string& moment) {
  return {{"LD_PRELOAD", YARCHRN_FAKETIME_LIBRARY},
          {"FAKETIME", "@" + moment},
          {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
          {"TZ", "UTC"},
          {"LC_ALL", "C.UTF-8"},
          {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
}

// The rows a block's frame holds.
int RowsOf(const Install& install) {
  if (!install.editor) return static_cast<int>(install.lines.size());
  int rows = 1;
  for (size_t i = 1; i < install.lines.size(); ++i) rows += install.lines[i].find_first_not_of(' ') != std::string::npos;
  return rows;
}

std::string TimeShown(const Install& install) {
  const int hour = std::stoi(install.moment.substr(11, 2));
  if (install.clock == 24) return install.moment.substr(11, 5);
  const int twelve = hour % 12 == 0 ? 12 : hour % 12;
  return (twelve < 10 ? " " : "") + std::to_string(twelve) + install.moment.substr(13, 3);
}

struct Listed {
  std::string layout, time, isoDateTime;
  int lines = 0;
  long bytes = 0;
};

// The entries of list --json, as far as the tests look at them.
std::vector<Listed> ParseList(const std::string& json) {
  static const std::regex entry(R"re(\{"number": \d+(?:, "date": "[^"]*", "isoDate": "[^"]*", "time": "([^"]*)", "isoDateTime": "([^"]*)")?, "layout": "([^"]*)"(?:, "board": "(?:[^"\\]|\\.)*", "title": "(?:[^"\\]|\\.)*", "lines": (\d+))?, "offset": \d+, "bytes": (\d+)\})re");
  std::vector<Listed> listed;
  for (auto it = std::sregex_iterator(json.begin(), json.end(), entry); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    listed.push_back({m[3], m[1], m[2], m[4].matched ? std::stoi(m[4]) : 0, std::stol(m[5])});
  }
  return listed;
}

class NewsProgramTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (std::string(YARCHRN_FAKETIME_LIBRARY).empty()) GTEST_SKIP() << "faketime is not installed: no clock to pin";
  }

  // Runs one install in dir, into its file NEWS.
  void Run(const fs::path& dir, const Install& install) {
    Write(dir / "bbs.cfg", install.board + "\r\nSysop\r\n1\r\n2\r\nNEWS\r\n");
    std::vector<std::string> args = {"-Cbbs.cfg", "-T" + std::to_string(install.clock)};
    std::optional<std::string> keys;
    if (install.editor) {
      std::string typed = install.title + "\r";
      for (const std::string& line : install.lines) typed += line + "\r";
      keys = typed + "\x1bS\r";
    } else {
      std::string text;
      for (const std::string& line : install.lines) text += line + "\r\n";
      Write(dir / "news.txt", text);
      args.push_back("-Fnews.txt");
    }
    const ProgramResult result =
        RunProgram(YARCHRN_BINARY, args, {.directory = dir, .input = keys, .environment = PinnedAt(install.moment)});
    ASSERT_EQ(result.status, 0) << result.err;
  }

  // The news file that these installs give in a fresh directory, after old.
  std::string Installed(const std::vector<Install>& installs, const std::optional<std::string>& old = std::nullopt) {
    const fs::path dir = Path("installs-" + std::to_string(fresh_++));
    fs::create_directories(dir);
    if (old) Write(dir / "NEWS", *old);
    for (const Install& install : installs) Run(dir, install);
    return Read(dir / "NEWS");
  }

  ProgramResult News(const std::vector<std::string>& args, const std::string& moment = "2026-12-24 12:00:00") {
    return RunProgram(YARCHRN_NEWS_BINARY, args, {.directory = dir_, .environment = PinnedAt(moment)});
  }

  // A news file of its own in the test's directory.
  std::string Placed(const std::string& name, const std::string& bytes) {
    Write(name, bytes);
    return Path(name);
  }

  int fresh_ = 0;
};

// Random but repeatable installs: both layouts, both clocks, codes, macros,
// UTF-8 board names, text files of one to some 60 lines.
std::vector<Install> RandomInstalls(unsigned seed, int count) {
  std::mt19937 random(seed);
  const auto pick = [&random](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  const std::vector<std::string> boards = {"Harbour Lights BBS", "Caf\xc3\xa9 Z\xc3\xbcrich \xe2\x98\xba",
                                           "@X1CRed@X0F Board", "Caf\x82 cp437", ""};
  const std::vector<std::string> words = {"news",   "@X1Cred",  "@USER@", "files", "@X4F", "door", "Gr\xc3\xbc\xc3\x9f" "e",
                                          "@MORE@", "\xe2\x99\xa5", "sysop", "@X19\xe2\x94\x82", "",       "   "};
  std::vector<Install> installs;
  for (int i = 0; i < count; ++i) {
    Install install;
    install.editor = random() % 3 == 0;
    install.clock = random() % 2 == 0 ? 12 : 24;
    install.board = pick(boards);
    const int hour = static_cast<int>(random() % 24);
    install.moment = "2026-12-" + std::to_string(10 + i) + " " + (hour < 10 ? "0" : "") + std::to_string(hour) + ":0" +
                     std::to_string(random() % 10) + ":00";
    const int lines = install.editor ? static_cast<int>(1 + random() % 10) : static_cast<int>(1 + random() % 60);
    for (int j = 0; j < lines; ++j) {
      std::string line;
      const int length = static_cast<int>(random() % 8);
      for (int k = 0; k < length; ++k) line += (k ? " " : "") + pick(install.editor ? std::vector<std::string>{"news", "@X1Cred", "door", "@USER@", "ok"} : words);
      install.lines.push_back(line);
    }
    if (install.editor) install.title = "Night " + std::to_string(i) + (random() % 2 ? " @X1Eyellow" : "");
    installs.push_back(install);
  }
  return installs;
}

TEST_F(NewsProgramTest, ListGivesEveryBlockInOrderAndKeepGivesTheFileTheLastInstallsGive) {
  struct Seed {
    unsigned seed;
    int installs;
    std::optional<std::string> old;
  };
  const Seed seeds[] = {
      {1, 6, std::nullopt}, {2, 5, kOldText}, {3, 7, kOldText + "\x1a"}, {4, 4, std::nullopt}, {5, 1, kOldText},
  };
  for (const Seed& s : seeds) {
    SCOPED_TRACE("seed " + std::to_string(s.seed));
    const std::vector<Install> installs = RandomInstalls(s.seed, s.installs);
    const std::string news = Installed(installs, s.old);
    Write("NEWS", news);

    const ProgramResult list = News({"list", "--json", "NEWS"});
    ASSERT_EQ(list.status, 0) << list.err;
    const std::vector<Listed> listed = ParseList(list.out);
    const size_t entries = installs.size() + (s.old ? 1 : 0);
    ASSERT_EQ(listed.size(), entries) << list.out;
    long total = 0;
    for (size_t i = 0; i < installs.size(); ++i) {
      const Install& install = installs[installs.size() - 1 - i];
      SCOPED_TRACE("entry " + std::to_string(i + 1));
      EXPECT_EQ(listed[i].layout, install.editor ? "editor" : "text file");
      // The header's time without its leading blank, and the moment with
      // its offset (a 12-hour time as written).
      const std::string shown = TimeShown(install);
      EXPECT_EQ(listed[i].time, shown.substr(shown.find_first_not_of(' ')));
      EXPECT_EQ(listed[i].isoDateTime, install.moment.substr(0, 10) + "T" + (shown[0] == ' ' ? "0" + shown.substr(1) : shown) +
                                           ":00+00:00");
      EXPECT_EQ(listed[i].lines, RowsOf(install));
      total += listed[i].bytes;
    }
    if (s.old) {
      EXPECT_EQ(listed.back().layout, "older text");
      total += listed.back().bytes;
    }
    EXPECT_EQ(total + (news.back() == '\x1a' ? 1 : 0), static_cast<long>(news.size()));

    for (size_t n = 1; n <= entries; ++n) {
      SCOPED_TRACE("keep " + std::to_string(n));
      Write("KEPT", news);
      const ProgramResult keep = News({"keep", std::to_string(n), "KEPT"});
      ASSERT_EQ(keep.status, 0) << keep.err;
      EXPECT_EQ(keep.out + keep.err, "");
      if (n >= installs.size()) {
        // The older text counts as the oldest entry: nothing older to cut.
        const bool olderTextGoes = n == installs.size() && s.old;
        EXPECT_TRUE(Read("KEPT") == (olderTextGoes ? Installed(installs) + (n == 1 ? "\x1a" : "") : news));
        continue;
      }
      const std::vector<Install> last(installs.end() - static_cast<long>(n), installs.end());
      EXPECT_TRUE(Read("KEPT") == Installed(last) + (n == 1 ? "\x1a" : "")) << "not the file the last installs give";
    }
  }
}

TEST_F(NewsProgramTest, KeepByDaysAndBytesCutsAfterTheEntriesThatStay) {
  std::vector<Install> installs;
  for (const char* moment : {"2026-11-14 03:00:00", "2026-11-24 03:00:00", "2026-11-25 03:00:00",
                             "2026-11-26 23:59:00", "2026-12-23 03:00:00", "2026-12-24 03:00:00"}) {
    installs.push_back({.board = "Days", .lines = {std::string("Night of ") + moment}, .moment = moment});
  }
  const std::string news = Installed(installs, kOldText + "\x1a");
  const auto lastOf = [&](size_t n) { return Installed({installs.end() - static_cast<long>(n), installs.end()}); };
  const size_t block = lastOf(1).size();
  struct Case {
    std::vector<std::string> keep;
    std::string moment;
    std::string kept;
    bool everyBlockGoes = false;  // and keep says so
  };
  const Case cases[] = {
      // Today is 0 days old: --days 30 keeps the nights of 25 November to 24 December.
      {{"--days", "30"}, "2026-12-24 12:00:00", lastOf(4)},
      {{"--days", "1"}, "2026-12-24 00:00:01", lastOf(1) + "\x1a"},
      {{"--days", "1"}, "2026-12-25 00:00:01", "\x1a", true},
      {{"--days", "40"}, "2026-12-24 12:00:00", lastOf(5)},
      {{"--days", "41"}, "2026-12-24 12:00:00", news},
      {{"--days", "365"}, "2026-12-24 12:00:00", news},
      {{"--bytes", std::to_string(2 * block + 1)}, "2026-12-24 12:00:00", lastOf(2)},
      {{"--bytes", std::to_string(2 * block)}, "2026-12-24 12:00:00", lastOf(1) + "\x1a"},
      {{"--bytes", "10"}, "2026-12-24 12:00:00", "\x1a", true},
      // --at-least keeps the newest blocks whatever the limit says, and
      // no more than the limit keeps.
      {{"--days", "1", "--at-least", "2"}, "2026-12-25 00:00:01", lastOf(2)},
      {{"--bytes", "10", "--at-least", "1"}, "2026-12-24 12:00:00", lastOf(1) + "\x1a"},
      {{"--days", "30", "--at-least", "2"}, "2026-12-24 12:00:00", lastOf(4)},
      {{"--days", "30", "--at-least", "6"}, "2026-12-24 12:00:00", lastOf(6)},
      {{"--days", "41", "--at-least", "9"}, "2026-12-24 12:00:00", news},
      {{"3", "--at-least", "5"}, "2026-12-24 12:00:00", lastOf(5)},
      {{"7", "--at-least", "5"}, "2026-12-24 12:00:00", news},
      {{"--bytes", std::to_string(news.size())}, "2026-12-24 12:00:00", news},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keep) + " at " + c.moment);
    Write("KEPT", news);
    std::vector<std::string> args = {"keep"};
    args.insert(args.end(), c.keep.begin(), c.keep.end());
    args.push_back("KEPT");
    const ProgramResult keep = News(args, c.moment);
    EXPECT_EQ(keep.status, 0) << keep.err;
    EXPECT_TRUE(Read("KEPT") == c.kept);
    EXPECT_EQ(keep.err.find("keep removed every block from ") != std::string::npos, c.everyBlockGoes) << keep.err;
  }
}

// Hand-edited files: a block that is not whole is one unrecognised entry up
// to the next whole block, and with none after it, it and the rest are the
// older text; nothing is guessed. keep N counts the unrecognised entry as
// one, --days dates it like the block after it, --at-least counts blocks.
TEST_F(NewsProgramTest, DamagedFilesAreReadUpToTheLastWholeBlock) {
  const Install one{.board = "Damage", .lines = {"First night"}, .moment = "2026-12-20 03:00:00"};
  const Install two{.board = "Damage", .lines = {"Second night"}, .moment = "2026-12-21 03:00:00"};
  const Install three{.editor = true, .board = "Damage", .title = "Third", .lines = {"x"}, .moment = "2026-12-22 03:00:00"};
  const std::string b1 = Installed({one}), b2 = Installed({two}), b3 = Installed({three});
  const std::string extraRow = "@X10\xB3    @X1FAn extra row" + std::string(62, ' ') + "@X19\xB3";
  std::string b2Extra = b2;
  b2Extra.insert(b2Extra.find("@X10\xC0"), "@X10\xB3 hand-made@X19\xB3");
  struct Case {
    const char* name;
    std::string news;
    std::vector<std::string> layouts;  // newest first
    std::string keep2;                 // after keep 2
    std::string keepDays;              // after keep --days 4 on 12-24
    std::string keepAtLeast;           // after keep 1 --at-least 2
  };
  const Case cases[] = {
      {"whole", b3 + b2 + b1 + "\x1a", {"editor", "text file", "text file"}, b3 + b2 + "\x1a", b3 + b2 + "\x1a",
       b3 + b2 + "\x1a"},
      {"cut inside a header", b3 + b2.substr(0, 150), {"editor", "older text"}, b3 + b2.substr(0, 150),
       b3 + b2.substr(0, 150), b3},
      {"cut inside the last block", b3 + b2 + b1.substr(0, b1.size() - 3) + "\x1a", {"editor", "text file", "older text"},
       b3 + b2 + "\x1a", b3 + b2 + b1.substr(0, b1.size() - 3) + "\x1a", b3 + b2 + "\x1a"},
      {"a block with an extra row", b3 + b2Extra + b1 + "\x1a", {"editor", "unrecognised text", "text file"},
       b3 + b2Extra + "\x1a", b3 + "\x1a", b3 + "\x1a"},
      {"the newest block damaged", b2Extra + b3 + b1 + "\x1a", {"unrecognised text", "editor", "text file"},
       b2Extra + b3 + "\x1a", b2Extra + b3 + "\x1a", b2Extra + b3 + b1 + "\x1a"},
      {"a well-formed extra text row", b3 + b2.substr(0, b2.find("@X10\xC0")) + extraRow + b2.substr(b2.find("@X10\xC0")) + b1,
       {"editor", "text file", "text file"}, b3 + b2.substr(0, b2.find("@X10\xC0")) + extraRow + b2.substr(b2.find("@X10\xC0")),
       b3 + b2.substr(0, b2.find("@X10\xC0")) + extraRow + b2.substr(b2.find("@X10\xC0")),
       b3 + b2.substr(0, b2.find("@X10\xC0")) + extraRow + b2.substr(b2.find("@X10\xC0"))},
      {"a Ctrl-Z inside old text", b3 + b2 + kOldText + "\x1a" "after the mark\x1a", {"editor", "text file", "older text"},
       b3 + b2 + "\x1a", b3 + b2 + kOldText + "\x1a" "after the mark\x1a", b3 + b2 + "\x1a"},
      {"no Ctrl-Z at the end", b3 + b2 + kOldText, {"editor", "text file", "older text"}, b3 + b2, b3 + b2 + kOldText, b3 + b2},
      {"news of another kind only", kOldText, {"older text"}, kOldText, kOldText, kOldText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("NEWS", c.news);
    const ProgramResult list = News({"list", "--json", "NEWS"});
    ASSERT_EQ(list.status, 0) << list.err;
    std::vector<std::string> layouts;
    for (const Listed& entry : ParseList(list.out)) layouts.push_back(entry.layout);
    EXPECT_EQ(layouts, c.layouts) << list.out;
    const ProgramResult keep = News({"keep", "2", "NEWS"});
    EXPECT_EQ(keep.status, 0) << keep.err;
    EXPECT_TRUE(Read("NEWS") == c.keep2);
    Write("NEWS", c.news);
    ASSERT_EQ(News({"keep", "--days", "4", "NEWS"}).status, 0);
    EXPECT_TRUE(Read("NEWS") == c.keepDays) << "--days";
    Write("NEWS", c.news);
    ASSERT_EQ(News({"keep", "1", "--at-least", "2", "NEWS"}).status, 0);
    EXPECT_TRUE(Read("NEWS") == c.keepAtLeast) << "--at-least";
  }
}

TEST_F(NewsProgramTest, WhatGoesOutGoesInFrontOfTheArchiveNewestFirst) {
  std::vector<Install> installs;
  for (int day = 1; day <= 6; ++day) {
    installs.push_back({.board = "Archive", .lines = {"Night " + std::to_string(day)},
                        .moment = "2026-12-0" + std::to_string(day) + " 03:00:00"});
  }
  std::vector<std::string> block;
  for (const Install& install : installs) block.push_back(Installed({install}));
  const std::string news5 = Installed({installs.begin(), installs.begin() + 5}, kOldText + "\x1a");

  Write("NEWS", news5);
  ASSERT_EQ(News({"keep", "3", "--archive", "OLD", "NEWS"}).status, 0);
  EXPECT_TRUE(Read("NEWS") == block[4] + block[3] + block[2] + "\x1a");
  EXPECT_TRUE(Read("OLD") == block[1] + block[0] + kOldText + "\x1a");

  const fs::path here = dir_;
  Run(here, installs[5]);
  ASSERT_EQ(News({"keep", "3", "--archive", "OLD", "NEWS"}).status, 0);
  EXPECT_TRUE(Read("NEWS") == block[5] + block[4] + block[3] + "\x1a");
  EXPECT_TRUE(Read("OLD") == block[2] + block[1] + block[0] + kOldText + "\x1a");

  // Undoing a night keeps its block too.
  ASSERT_EQ(News({"drop", "1", "--archive=OLD", "NEWS"}).status, 0);
  EXPECT_TRUE(Read("NEWS") == block[4] + block[3] + "\x1a");
  EXPECT_TRUE(Read("OLD") == block[5] + block[2] + block[1] + block[0] + kOldText + "\x1a");
  ASSERT_EQ(News({"drop", "2", "NEWS"}).status, 0);
  EXPECT_TRUE(Read("NEWS") == block[4] + "\x1a");

  // The archive is a news file of its own.
  const ProgramResult list = News({"list", "--json", "OLD"});
  EXPECT_EQ(ParseList(list.out).size(), 5u) << list.out;
  const ProgramResult show = News({"show", "5", "OLD"});
  EXPECT_EQ(show.status, 0);
  EXPECT_TRUE(show.out == kOldText);
  EXPECT_TRUE(News({"show", "1", "OLD"}).out == block[5]);
}

TEST_F(NewsProgramTest, NothingToRemoveLeavesTheNewsFileAsItWasTimeIncluded) {
  const std::string news = Installed({{.board = "Still", .lines = {"One"}, .moment = "2026-12-23 03:00:00"},
                                      {.board = "Still", .lines = {"Two"}, .moment = "2026-12-24 03:00:00"}},
                                     kOldText + "\x1a");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"keep", "3", "--archive", "OLD"}, ""},
      {{"keep", "30"}, ""},
      {{"keep", "--days", "30", "--archive", "OLD"}, ""},
      {{"keep", "--bytes", std::to_string(news.size())}, ""},
      {{"list"}, ""},
      {{"show", "3"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Write("NEWS", news);
    struct timespec old[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
    ASSERT_EQ(utimensat(AT_FDCWD, Path("NEWS").c_str(), old, 0), 0);
    struct stat before{};
    stat(Path("NEWS").c_str(), &before);
    std::vector<std::string> args = c.args;
    args.push_back("NEWS");
    const ProgramResult result = News(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, c.says);
    struct stat after{};
    stat(Path("NEWS").c_str(), &after);
    EXPECT_TRUE(Read("NEWS") == news);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(Exists("OLD")) << "an archive was made with nothing to put in it";
  }
  EXPECT_EQ(Listing(), "NEWS installs-0 ");
}

TEST_F(NewsProgramTest, TheNewsIsReplacedAsTheInstallReplacesIt) {
  const std::string news = Installed({{.board = "Link", .lines = {"One"}, .moment = "2026-12-23 03:00:00"},
                                      {.board = "Link", .lines = {"Two"}, .moment = "2026-12-24 03:00:00"}});
  fs::create_directory(Path("boards"));
  Write("boards/NEWS.real", news);
  ASSERT_EQ(chmod(Path("boards/NEWS.real").c_str(), 0640), 0);
  fs::create_symlink("boards/NEWS.real", Path("NEWS"));
  const ProgramResult keep = News({"keep", "1", "--archive", "boards/OLD", "NEWS"});
  ASSERT_EQ(keep.status, 0) << keep.err;
  EXPECT_TRUE(fs::is_symlink(Path("NEWS"))) << "the link was replaced by a file";
  EXPECT_EQ(Read("boards/NEWS.real").size() + Read("boards/OLD").size(), news.size() + 1);
  for (const char* name : {"boards/NEWS.real", "boards/OLD"}) {
    struct stat info{};
    ASSERT_EQ(stat(Path(name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << name << ": a copy wider than the news";
  }
  EXPECT_EQ(Listing(), "NEWS boards installs-0 ");
  std::set<std::string> beside;
  for (const auto& entry : fs::directory_iterator(Path("boards"))) beside.insert(entry.path().filename());
  EXPECT_EQ(beside, (std::set<std::string>{"NEWS.real", "OLD"})) << "a temporary was left";
}

TEST_F(NewsProgramTest, TheNewsKeepsItsAttributesAndAclAndItsOtherNamesAreSaid) {
  const std::string news = Installed({{.board = "Meta", .lines = {"One"}, .moment = "2026-12-23 03:00:00"},
                                      {.board = "Meta", .lines = {"Two"}, .moment = "2026-12-24 03:00:00"}});
  Write("NEWS", news);
  ASSERT_EQ(chmod(Path("NEWS").c_str(), 0640), 0);
  const bool attributes = std::system(("setfattr -n user.board -v harbour " + Path("NEWS") + " 2>/dev/null").c_str()) == 0;
  const bool acl = std::system(("setfacl -m u:65534:r " + Path("NEWS") + " 2>/dev/null").c_str()) == 0;
  ASSERT_EQ(link(Path("NEWS").c_str(), Path("SECOND").c_str()), 0);
  const ProgramResult keep = News({"keep", "1", "NEWS"});
  ASSERT_EQ(keep.status, 0) << keep.err;
  EXPECT_NE(keep.err.find("has 1 other name(s) (hard links), which keep the old news"), std::string::npos) << keep.err;
  EXPECT_TRUE(Read("SECOND") == news);
  EXPECT_EQ(Read("NEWS").size(), news.size() - news.find("@CLS@", 1));
  if (attributes) {
    const ProgramResult got = RunProgram("getfattr", {"--only-values", "-n", "user.board", Path("NEWS")});
    EXPECT_EQ(got.out, "harbour");
  }
  if (acl) {
    const ProgramResult got = RunProgram("getfacl", {"-cpn", Path("NEWS")});
    EXPECT_NE(got.out.find("user:65534:r--"), std::string::npos) << got.out;
  }
  struct stat info{};
  stat(Path("NEWS").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// As root in a directory everyone may write, keep follows no link that
// another user could change under it, as the install follows none.
TEST_F(NewsProgramTest, ARootKeepRefusesALinkAnotherUserPlanted) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as root beside another user's link";
  const std::string news = Installed({{.board = "Root", .lines = {"One"}, .moment = "2026-12-23 03:00:00"},
                                      {.board = "Root", .lines = {"Two"}, .moment = "2026-12-24 03:00:00"}});
  fs::create_directory(Path("shared"));
  ASSERT_EQ(chmod(Path("shared").c_str(), 01777), 0);
  Write("private", news);
  ASSERT_EQ(chmod(Path("private").c_str(), 0600), 0);
  fs::create_symlink(Path("private"), Path("shared/NEWS"));
  ASSERT_EQ(lchown(Path("shared/NEWS").c_str(), 65534, 65534), 0);  // nobody's link
  const ProgramResult keep = News({"keep", "1", "shared/NEWS"});
  EXPECT_EQ(keep.status, 1) << keep.err;
  EXPECT_NE(keep.err.find("shared/NEWS"), std::string::npos) << keep.err;
  EXPECT_TRUE(Read("private") == news) << "the link's target was changed";
  EXPECT_TRUE(fs::is_symlink(Path("shared/NEWS")));
}

// Another run holds the news file's directory: keep waits as long as it is
// told, says so, and gives up with the news as it was.
TEST_F(NewsProgramTest, AKeepThatCannotHaveTheLockInTimeChangesNothing) {
  const std::string news = Installed({{.board = "Lock", .lines = {"One"}, .moment = "2026-12-23 03:00:00"},
                                      {.board = "Lock", .lines = {"Two"}, .moment = "2026-12-24 03:00:00"}});
  Write("NEWS", news);
  const int held = open(Path(".yarchrn.lock").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  struct flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);
  Environment environment = PinnedAt("2026-12-24 12:00:00");
  environment.push_back({"YARCHRN_LOCK_WAIT", "1"});
  const ProgramResult waited = RunProgram(YARCHRN_NEWS_BINARY, {"keep", "1", "--archive", "OLD", "NEWS"},
                                          {.directory = dir_, .environment = environment});
  EXPECT_EQ(waited.status, 1) << waited.err;
  EXPECT_NE(waited.err.find("after 1 s; nothing was changed"), std::string::npos) << waited.err;
  EXPECT_TRUE(Read("NEWS") == news);
  EXPECT_FALSE(Exists("OLD"));
  close(held);
  unlink(Path(".yarchrn.lock").c_str());
  const ProgramResult after = RunProgram(YARCHRN_NEWS_BINARY, {"keep", "1", "NEWS"}, {.directory = dir_, .environment = environment});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_FALSE(Exists(".yarchrn.lock")) << "the lock file is there only while a run holds it";
}

// Atom as RFC 4287 asks: the feed's id, title, author and updated; each
// entry's id, title, updated, text summary and HTML content (a fragment).
TEST_F(NewsProgramTest, TheFeedHasAnEntryPerBlockWithStableIdsAndLocalTimes) {
  if (std::system("xmllint --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
  const std::string news = Installed(
      {{.board = "Caf\xc3\xa9 <Board> & Co", .lines = {"First & <b>night</b>"}, .moment = "2026-12-23 03:00:00"},
       {.editor = true, .clock = 12, .board = "Caf\xc3\xa9 <Board> & Co", .title = "Door games", .lines = {"back"},
        .moment = "2026-12-24 21:30:00"}},
      kOldText);
  Write("NEWS", news);
  Environment environment = PinnedAt("2026-12-24 22:00:00");
  environment.push_back({"TZ", "XST-2"});  // two hours east of UTC, no summer time
  const auto feed = [&](const std::vector<std::string>& args) {
    return RunProgram(YARCHRN_NEWS_BINARY, args, {.directory = dir_, .environment = environment});
  };
  const ProgramResult first = feed({"feed", "NEWS"});
  ASSERT_EQ(first.status, 0) << first.err;
  Write("feed.xml", first.out);
  EXPECT_EQ(std::system(("xmllint --noout " + Path("feed.xml")).c_str()), 0) << first.out.substr(0, 2000);
  const std::string& xml = first.out;
  EXPECT_NE(xml.find("<feed xmlns=\"http://www.w3.org/2005/Atom\">"), std::string::npos);
  EXPECT_NE(xml.find("<id>tag:caf-board-co,2000:news</id>"), std::string::npos);
  EXPECT_NE(xml.find("<title>Caf\xc3\xa9 &lt;Board&gt; &amp; Co Gazette</title>"), std::string::npos);
  EXPECT_NE(xml.find("<author><name>Caf\xc3\xa9 &lt;Board&gt; &amp; Co</name></author>"), std::string::npos);
  EXPECT_NE(xml.find("<updated>2026-12-24T09:30:00+02:00</updated>\n</feed>"), std::string::npos)
      << "a 12-hour header's time is taken as written";
  EXPECT_EQ(xml.find("<script"), std::string::npos);
  EXPECT_EQ(xml.find("&lt;script"), std::string::npos);

  static const std::regex entry(
      "<entry>\n<id>(tag:[^<]+)</id>\n<title>([^<]*)</title>\n<updated>([^<]+)</updated>\n<summary "
      "type=\"text\">[^<]*</summary>\n<content type=\"html\">&lt;pre style=[^<]*</content>\n</entry>\n");
  std::vector<std::vector<std::string>> entries;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), entry); it != std::sregex_iterator(); ++it) {
    entries.push_back({(*it)[1], (*it)[2], (*it)[3]});
  }
  ASSERT_EQ(entries.size(), 2u) << "one entry per block, the older text none";
  EXPECT_EQ(entries[0][1], "Door games");
  EXPECT_EQ(entries[0][2], "2026-12-24T09:30:00+02:00");
  EXPECT_EQ(entries[1][1], "First &amp; &lt;b&gt;night&lt;/b&gt;");
  EXPECT_EQ(entries[1][2], "2026-12-23T03:00:00+02:00");
  EXPECT_EQ(entries[0][0].rfind("tag:caf-board-co,2026-12-24:news-0930-", 0), 0u) << entries[0][0];
  EXPECT_NE(entries[0][0], entries[1][0]);
  EXPECT_NE(xml.find("First &amp;amp; &amp;lt;b&amp;gt;night"), std::string::npos) << "the page escapes the text";

  // Another run, another night on top: the same blocks keep their ids.
  Run(dir_, {.board = "Caf\xc3\xa9", .lines = {"Third"}, .moment = "2026-12-25 03:00:00"});
  const ProgramResult second = feed({"feed", "--url", "https://BBS.Example.org/news.xml", "--output", "news.xml", "NEWS"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "");
  const std::string written = Read("news.xml");
  EXPECT_NE(written.find("<id>https://BBS.Example.org/news.xml</id>"), std::string::npos);
  EXPECT_NE(written.find("<link rel=\"self\" href=\"https://BBS.Example.org/news.xml\"/>"), std::string::npos);
  const std::string hash = entries[0][0].substr(entries[0][0].rfind('-'));
  EXPECT_NE(written.find("<id>tag:bbs.example.org,2026-12-24:news-0930" + hash + "</id>"), std::string::npos);
  EXPECT_EQ(feed({"feed", "--output", "NEWS", "NEWS"}).status, 2);
  EXPECT_EQ(feed({"feed", "--url", "news.xml", "NEWS"}).status, 2);
}

// What a feed reader makes of the feed (an Atom parser from npm, installed
// in the test's own directory): the newest --entries blocks, each with the
// page's link, a text summary and a fragment of HTML with its colours inline
// and no style block or page around it; the macros a guest's values, or the
// ones given with --set. The null device takes a feed as a file does.
TEST_F(NewsProgramTest, AFeedReaderSeesTheNewestEntriesWithTheirPageSummaryAndFragment) {
  ASSERT_EQ(std::system("xmllint --version >/dev/null 2>&1"), 0) << "xmllint (libxml2-utils) is not installed";
  const std::string modules = Path("npm");
  const std::string install = "cd '" + dir_.string() + "' && npm_config_cache='" + modules +
                              "/cache' npm install --no-save --no-audit --no-fund --loglevel=error --prefix '" +
                              modules + "' @rowanmanning/feed-parser@2.1.5 >/dev/null 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << "npm could not install @rowanmanning/feed-parser (tools/install-deps installs nodejs and npm)";
  Write("entries.js",
        "const {parseFeed} = require('@rowanmanning/feed-parser');\n"
        "const feed = parseFeed(require('fs').readFileSync(process.argv[2], 'utf8'));\n"
        "process.stdout.write(feed.items.map(i => [i.title, i.url ?? '', i.description ?? '', i.content ?? '']"
        ".join('\\x1f')).join('\\x1e'));\n");
  const std::string news =
      Installed({{.board = "Ours", .lines = {"One", "@X1Ffor @USER@ [@NUMCALLS:4@]"}, .moment = "2026-12-22 03:00:00"},
                 {.board = "Ours", .lines = {"Two", "@X1Ffor @USER@ [@CITY:6@]"}, .moment = "2026-12-23 03:00:00"},
                 {.board = "Ours", .lines = {"Three", "@X1Ffor @FIRST@ [@NUMCALLS:4@]"}, .moment = "2026-12-24 03:00:00"}});
  Write("NEWS", news);
  Environment environment = PinnedAt("2026-12-24 22:00:00");
  environment.push_back({"NODE_PATH", modules + "/node_modules"});
  const auto run = [&](const std::vector<std::string>& args) {
    return RunProgram(YARCHRN_NEWS_BINARY, args, {.directory = dir_, .environment = environment});
  };
  const auto entries = [&](const std::string& file) {
    const ProgramResult parsed = RunProgram("/usr/bin/env", {"node", Path("entries.js"), Path(file)},
                                            {.directory = dir_, .environment = environment});
    EXPECT_EQ(parsed.status, 0) << parsed.err;
    return parsed.out;
  };
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::vector<std::string> titles;  // newest first
    std::string link;                 // "" for none
    std::string summary;              // in the first entry's summary (blanks squeezed)
    std::string content;              // and in its content
  };
  const Case cases[] = {
      {"AGuestByDefault", {}, {"Three", "Two", "One"}, "", "Three\nfor Guest [0 ]", "for Guest [0   ]"},
      {"TheValuesGiven", {"--set", "first=Ann", "--set", "NUMCALLS=12"}, {"Three", "Two", "One"}, "", "for Ann [12 ]",
       "for Ann [12  ]"},
      {"TheNewestTwoWithThePage", {"--entries", "2", "--page-url", "https://bbs.example.org/news.html"}, {"Three", "Two"},
       "https://bbs.example.org/news.html", "for Guest", "for Guest [0   ]"},
      {"TheNewestOne", {"--entries=1"}, {"Three"}, "", "Three", "Three"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"feed", "--output", "feed.xml"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("NEWS");
    const ProgramResult written = run(args);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(std::system(("xmllint --noout " + Path("feed.xml")).c_str()), 0);
    const std::string xml = Read("feed.xml");
    EXPECT_EQ(xml.find("SAMPLE"), std::string::npos);
    EXPECT_EQ(xml.find("&lt;style"), std::string::npos) << "no style block";
    EXPECT_EQ(xml.find("DOCTYPE"), std::string::npos) << "no page";
    // Fields apart by a unit separator, entries by a record separator.
    std::vector<std::vector<std::string>> items;
    const std::string parsed = entries("feed.xml");
    for (size_t start = 0; start < parsed.size();) {
      const size_t end = std::min(parsed.find('\x1e', start), parsed.size());
      std::vector<std::string>& item = items.emplace_back();
      for (size_t field = start; field <= end;) {
        const size_t next = std::min(parsed.find('\x1f', field), end);
        item.push_back(parsed.substr(field, next - field));
        field = next + 1;
      }
      ASSERT_EQ(item.size(), 4u);
      start = end + 1;
    }
    ASSERT_EQ(items.size(), c.titles.size());
    for (size_t at = 0; at < items.size(); ++at) {
      EXPECT_EQ(items[at][0], c.titles[at]);
      EXPECT_EQ(items[at][1], c.link);
      EXPECT_EQ(items[at][2].find('<'), std::string::npos) << "the summary is text: " << items[at][2];
      EXPECT_EQ(items[at][3].rfind("<pre style=\"", 0), 0u) << items[at][3].substr(0, 200);
      EXPECT_NE(items[at][3].find("<span style=\"color:#ffffff;background:#0000aa\">"), std::string::npos)
          << "colours inline";
    }
    EXPECT_NE(items[0][2].find(c.summary), std::string::npos) << items[0][2];
    EXPECT_NE(items[0][3].find(c.content), std::string::npos);
  }
  const ProgramResult nowhere = run({"feed", "--output", "/dev/null", "NEWS"});
  EXPECT_EQ(nowhere.status, 0) << nowhere.err;
  EXPECT_EQ(nowhere.err, "");
  struct stat null{};
  ASSERT_EQ(stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode)) << "the null device is written in place";
}

TEST_F(NewsProgramTest, ListShowsOneLinePerEntryAsACallerReadsIt) {
  const std::string news = Installed(
      {{.board = "Lines", .lines = {"@X1CCaf\xc3\xa9 \x1b[31mopen", "two"}, .moment = "2026-12-23 21:05:00"},
       {.editor = true, .clock = 12, .board = "Lines", .title = "Door games", .lines = {"back"},
        .moment = "2026-12-24 09:30:00"}},
      kOldText);
  Write("NEWS", news);
  const ProgramResult list = News({"list", "NEWS"});
  ASSERT_EQ(list.status, 0) << list.err;
  const std::string first = news.substr(0, news.find("@MORE@") + 6);
  const std::string second = news.substr(first.size(), news.find("@X0F@MORE@@X0F") + 14 - first.size());
  const auto size = [](const std::string& bytes) {
    std::string text = std::to_string(bytes.size());
    return std::string(11 - text.size(), ' ') + text;
  };
  // What the import made of the control bytes is its own business: the
  // title shows whatever stands there, escaped.
  const std::string firstLine = list.out.substr(list.out.find('\n') + 1);
  EXPECT_EQ(list.out.substr(0, list.out.find('\n') + 1),
            "  1  12-24-2026  9:30  editor       1 line " + size(first) + " bytes  Door games\n");
  EXPECT_EQ(firstLine.rfind("  2  12-23-2026 21:05  text file    2 lines" + size(second) + " bytes  Caf\xc3\xa9", 0), 0u)
      << firstLine;
  EXPECT_EQ(firstLine.substr(firstLine.find('\n') + 1), "  3  older text" + std::string(28, ' ') + size(kOldText) + " bytes\n");
  const ProgramResult ascii = RunProgram(YARCHRN_NEWS_BINARY, {"list", "NEWS"}, {.directory = dir_, .environment = {{"LC_ALL", "C"}}});
  EXPECT_NE(ascii.out.find("bytes  Caf\\x82"), std::string::npos) << ascii.out;
}

TEST_F(NewsProgramTest, BadInputGetsOneLineAndAStatusAndTheNewsStays) {
  const std::string news = Installed({{.board = "Bad", .lines = {"One"}, .moment = "2026-12-24 03:00:00"}}, kOldText);
  Write("NEWS", news);
  Write("bbs.cfg", "Bad\r\nSysop\r\n1\r\n2\r\nnews\r\n");  // letter case as DOS names go
  Write("wild.cfg", "Bad\r\nSysop\r\n1\r\n2\r\nNEW*\r\n");
  Write("OTHER", kOldText);
  fs::create_directory(Path("DIR"));
  ASSERT_EQ(mkfifo(Path("FIFO").c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;  // a part of the one line
  };
  const Case cases[] = {
      {{"list", "MISSING"}, 1, "MISSING: no such file"},
      {{"keep", "2", "DIR"}, 1, "DIR is a directory"},
      {{"list", "FIFO"}, 1, "FIFO is not a regular file"},
      {{"drop", "9", "NEWS"}, 1, "has 2 entries, no entry 9"},
      {{"show", "3", "NEWS"}, 1, "has 2 entries, no entry 3"},
      {{"drop", "1", "OTHER"}, 1, "holds no block that yarchrn wrote"},
      {{"keep", "0", "NEWS"}, 2, "keep's number must be from 1"},
      {{"keep", "1", "NEW*"}, 2, "holds a wildcard"},
      {{"-C", "wild.cfg", "list"}, 1, "holds a wildcard"},
      {{"-C", "missing.cfg", "list"}, 1, "missing.cfg: File not found"},
      {{"keep", "1", "--archive", "NEWS", "NEWS"}, 1, "is the news file itself"},
      {{"frob", "NEWS"}, 2, "unknown command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProgramResult result = News(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(result.err.rfind("yarchrn-news: ", 0), 0u) << result.err;
    if (c.status == 1) {
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    EXPECT_TRUE(Read("NEWS") == news);
  }
  // The configuration's news file, found as yarchrn finds it.
  const ProgramResult byConfig = News({"--config", "bbs.cfg", "keep", "1"});
  EXPECT_EQ(byConfig.status, 0) << byConfig.err;
  EXPECT_TRUE(Read("NEWS") == news.substr(0, news.size() - kOldText.size() - 1) + "\x1a");
  const ProgramResult noBlocks = News({"keep", "5", "OTHER"});
  EXPECT_EQ(noBlocks.status, 0);
  EXPECT_NE(noBlocks.err.find("holds no block that yarchrn wrote; it was kept whole"), std::string::npos);
  EXPECT_TRUE(Read("OTHER") == kOldText);
}

// A usage error: the line that says why, the usage synopsis, status 2.
TEST_F(NewsProgramTest, AWrongCommandLineIsAUsageErrorWithTheSynopsis) {
  struct Case {
    std::vector<std::string> args;
    std::string why;
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"frob", "NEWS"}, "unknown command \"frob\""},
      {{"list", "--all", "NEWS"}, "unknown option --all"},
      {{"list", "-C"}, "-C needs a value"},
      {{"list", "--json=yes", "NEWS"}, "--json takes no value"},
      // What a word holds that a terminal acts on is shown as text.
      {{"list", "--\x1B]52;c;SGVsbG8\x07", "NEWS"}, "unknown option --\\x1b]52;c;SGVsbG8\\x07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProgramResult result = News(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "yarchrn-news: " + c.why + "\n" + kNewsUsage);
  }
}

// The version line is yarchrn's form, from the same title; text that cannot
// be written is said so.
TEST_F(NewsProgramTest, HelpAndVersionGoToStandardOutput) {
  const ProgramResult help = News({"list", "--help", "--nonsense"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind(std::string(kNewsUsage) + "\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  const ProgramResult version = News({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "yarchrn-news 2.00 (Yarrowick Chronicle v2.00)\n");
  EXPECT_EQ(version.err, "");
  const ProgramResult yarchrn = RunProgram(YARCHRN_BINARY, {"--version"}, {.directory = dir_});
  EXPECT_EQ(version.out.substr(version.out.find(' ')), yarchrn.out.substr(yarchrn.out.find(' ')));
  for (const char* arg : {"--version", "--help"}) {
    SCOPED_TRACE(arg);
    const ProgramResult full =
        RunProgram("/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full", YARCHRN_NEWS_BINARY, arg}, {.directory = dir_});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "yarchrn-news: cannot write to standard output: No space left on device\n");
  }
}

}  // namespace
}  // namespace yarchrn
