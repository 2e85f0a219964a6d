// Every cron line that README.md and the manual pages give, run as cron runs
// it: by dash with nothing but cron's environment (PATH=/usr/bin:/bin), on a
// new board and on one with a block of 40 days ago. Only the board's
// directory and the programs' directory are the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

struct CronLine {
  std::string document;
  std::string command;  // after the schedule, as the shell gets it
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The lines that start with a schedule (minute, hour, then every day).
std::vector<CronLine> DocumentedCronLines() {
  static const std::regex schedule(R"(^\s*\d+ \d+ \* \* \*\s+(.*)$)");
  std::vector<CronLine> lines;
  for (const char* document : {"README.md", "man/yarchrn.1", "man/yarchrn-news.1", "man/yarchrn-view.1"}) {
    std::istringstream text(Slurp(fs::path(YARCHRN_SOURCE_DIR) / document));
    const bool roff = std::string(document).starts_with("man/");
    for (std::string line; std::getline(text, line);) {
      std::smatch m;
      if (!std::regex_match(line, m, schedule)) continue;
      std::string command = m[1];
      if (roff) command = Replaced(Replaced(command, "\\-", "-"), "\\e", "\\");
      lines.push_back({document, command});
    }
  }
  return lines;
}

int BlocksIn(const fs::path& news) {
  const ProgramResult list = RunProgram(YARCHRN_NEWS_BINARY, {"list", "--json", news.string()});
  int blocks = 0;
  for (size_t at = list.out.find("\"isoDate\""); at != std::string::npos; at = list.out.find("\"isoDate\"", at + 1)) {
    ++blocks;
  }
  return blocks;
}

class CronLinesTest : public TempDirTest {
 protected:
  // A board under root/srv/bbs as the lines name it: the configuration for
  // /srv/bbs/work naming /srv/bbs/NEWS, the one in gen naming gen/NEWS.
  fs::path Board(const std::string& name) {
    const fs::path root = Path(name);
    const fs::path bbs = root / "srv/bbs";
    fs::create_directories(bbs / "work");
    fs::create_directories(bbs / "gen");
    Write(bbs / "bbs.cfg", "Cron BBS\r\nSysop\r\n1\r\n2\r\n" + (bbs / "NEWS").string() + "\r\n");
    Write(bbs / "gen/bbs.cfg", "Cron BBS\r\nSysop\r\n1\r\n2\r\nNEWS\r\n");
    Write(bbs / "tonight.txt", "Tonight's news\r\n");
    Write(bbs / "gen/news.txt", "Tonight's news\r\n");
    return root;
  }

  static fs::path NewsOf(const fs::path& root, const CronLine& line) {
    return root / (line.command.find("/srv/bbs/gen") != std::string::npos ? "srv/bbs/gen" : "srv/bbs");
  }

  // The line's command under dash with cron's environment and nothing else.
  static ProgramResult RunAsCron(const fs::path& root, const CronLine& line) {
    const std::string bin = fs::path(YARCHRN_BINARY).parent_path().string() + "/";
    std::string command = Replaced(line.command, "/srv/bbs", (root / "srv/bbs").string());
    command = Replaced(Replaced(command, "/usr/local/bin/", bin), "/usr/bin/", bin);
    return RunProgram("env", {"-i", "PATH=/usr/bin:/bin", "SHELL=/bin/sh", "HOME=" + root.string(), "LOGNAME=root",
                              "dash", "-c", command},
                      {.directory = root});
  }

  static void Age(const fs::path& path, std::chrono::hours by) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - by);
  }
};

TEST_F(CronLinesTest, EachDocumentedLineInstallsAndKeepsUnderDashWithCronsEnvironment) {
  const std::vector<CronLine> lines = DocumentedCronLines();
  for (const char* document : {"README.md", "man/yarchrn.1", "man/yarchrn-news.1"}) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const CronLine& l) { return l.document == document; }))
        << document << " gives no cron line";
  }
  if (std::string(YARCHRN_FAKETIME_LIBRARY).empty()) GTEST_SKIP() << "faketime is not installed: no clock to pin";
  static const std::regex bareName(R"((^|[\s;&|{(])yarchrn(-news|-view)?\s)");
  int fresh = 0;
  for (const CronLine& line : lines) {
    SCOPED_TRACE(line.document + ": " + line.command);
    EXPECT_FALSE(std::regex_search(line.command, bareName)) << "a program named without its path: cron's PATH misses it";
    const bool guarded = line.command.find("-nt NEWS") != std::string::npos;
    const bool keeps = line.command.find("keep --days 30") != std::string::npos;

    // A new board: the first night makes the news; with the guard, a night
    // without new text changes nothing, and new text makes news again.
    const fs::path root = Board("new-" + std::to_string(fresh++));
    const fs::path news = NewsOf(root, line) / "NEWS";
    const ProgramResult first = RunAsCron(root, line);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out + first.err, "");
    EXPECT_EQ(BlocksIn(news), 1);
    if (guarded) {
      Age(news, std::chrono::hours(1));
      Age(NewsOf(root, line) / "news.txt", std::chrono::hours(2));
      const std::string before = Read(news);
      const auto time = fs::last_write_time(news);
      const ProgramResult quiet = RunAsCron(root, line);
      EXPECT_EQ(quiet.out + quiet.err, "");
      EXPECT_TRUE(Read(news) == before);
      EXPECT_EQ(fs::last_write_time(news), time) << "the news was touched on a night without new text";
      Write(NewsOf(root, line) / "news.txt", "More news\r\n");
      EXPECT_EQ(RunAsCron(root, line).status, 0);
      EXPECT_EQ(BlocksIn(news), 2);
    }

    // A board whose only block is 40 days old: keep --days 30 moves it to
    // the archive in front of tonight's.
    const fs::path old = Board("old-" + std::to_string(fresh++));
    const fs::path oldNews = NewsOf(old, line) / "NEWS";
    {
      const std::time_t then = std::time(nullptr) - 40 * 24 * 3600;
      std::tm local{};
      localtime_r(&then, &local);
      char moment[32];
      std::strftime(moment, sizeof moment, "@%Y-%m-%d %H:%M:%S", &local);
      const bool gen = oldNews.parent_path().filename() == "gen";
      const ProgramResult made = RunProgram(
          YARCHRN_BINARY, {"-Cbbs.cfg", gen ? "-Fnews.txt" : "-Ftonight.txt"},
          {.directory = oldNews.parent_path(),
           .environment = {{"LD_PRELOAD", YARCHRN_FAKETIME_LIBRARY},
                           {"FAKETIME", moment},
                           {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
                           {"ASAN_OPTIONS", "verify_asan_link_order=0"}}});
      ASSERT_EQ(made.status, 0) << made.err;
    }
    Age(oldNews, std::chrono::hours(24));
    const ProgramResult night = RunAsCron(old, line);
    EXPECT_EQ(night.status, 0) << night.err;
    EXPECT_EQ(night.out + night.err, "");
    EXPECT_EQ(BlocksIn(oldNews), keeps ? 1 : 2);
    if (keeps) {
      EXPECT_EQ(BlocksIn(oldNews.parent_path() / "NEWS.OLD"), 1);
    }
  }
}

}  // namespace
}  // namespace yarchrn
