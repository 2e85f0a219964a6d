// What an install forces to the disk, and what it writes through. Only the
// news file has to survive a power loss: its new bytes are flushed before
// the rename that installs them and its directory after, and nothing else
// is flushed. The temporaries are the run's own files: a link planted under
// either name steers no byte anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "harness.h"
#include "support/temp_dir.h"

namespace yarchrn::faults {
namespace {

struct TraceLine {
  std::string what;  // "fsync" or "rename"
  fs::path first;    // the file flushed, or the rename's source
  fs::path second;   // the rename's destination
};

std::vector<TraceLine> ReadTrace(const fs::path& path) {
  std::vector<TraceLine> lines;
  std::ifstream in(path);
  for (std::string text; std::getline(in, text);) {
    std::istringstream words(text);
    TraceLine line;
    std::string first, second;
    words >> line.what >> first >> second;
    line.first = first;
    line.second = second;
    lines.push_back(line);
  }
  return lines;
}

// The same place however it was spelt ("/tmp/x/./y", a link in the path).
bool SamePlace(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

class TemporariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ClockCanBePinned()) GTEST_SKIP() << "faketime is not installed: the block bytes cannot be pinned";
    root_ = MakeTempDir("temporaries");
    work_ = root_ / "work";
    newsDir_ = root_ / "news";
    victim_ = root_ / "victim";
    news_ = newsDir_ / "NEWS";
    for (const fs::path& dir : {work_, newsDir_, victim_}) fs::create_directories(dir);
    WriteBytes(work_ / "bbs.cfg", ConfigText("Temporary Board", news_.string()));
    std::string ascii;
    for (int i = 1; i <= 30; ++i) ascii += "A line of the new block, number " + std::to_string(i) + "\r\n";
    WriteBytes(work_ / "news.txt", ascii);
    for (int i = 0; oldNews_.size() < 3 * 1024 * 1024; ++i) {
      oldNews_ += "@X0E Old news, line " + std::to_string(i) + ", kept behind the block.\r\n";
    }
    const Outcome outcome = Start({});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    block_ = ReadBytes(news_);
    fs::remove(news_);
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  Outcome Start(std::vector<std::string> more, std::vector<std::pair<std::string, std::string>> env = {}) {
    Launch launch;
    launch.dir = work_;
    launch.args = {"-Cbbs.cfg", "-Fnews.txt", "-T12"};
    launch.args.insert(launch.args.end(), more.begin(), more.end());
    launch.env = std::move(env);
    launch.inject = !launch.env.empty();  // the trace comes from the fault library
    return RunProgram(launch);
  }

  fs::path root_, work_, newsDir_, victim_, news_;
  std::string block_, oldNews_;
};

TEST_F(TemporariesTest, OnlyTheNewsFileAndThenItsDirectoryAreFlushedAroundTheRename) {
  struct Case {
    const char* name;
    bool oldNews;
    std::vector<std::string> more;
  };
  const Case cases[] = {
      {"old news", true, {}},
      {"no old news", false, {}},
      {"old news deleted first", true, {"-D"}},
  };
  const fs::path trace = root_ / "trace";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(news_);
    if (c.oldNews) WriteBytes(news_, oldNews_);
    fs::remove(trace);
    const Outcome outcome = Start(c.more, {{"YARCHRN_FAULT_TRACE", trace.string()}});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const bool joined = c.oldNews && c.more.empty();
    EXPECT_TRUE(FileHolds(news_, joined ? Joined(block_, oldNews_) : block_));

    std::vector<TraceLine> flushes, installs;
    size_t flushAt[2] = {0, 0}, installAt = 0;
    const std::vector<TraceLine> lines = ReadTrace(trace);
    for (size_t i = 0; i < lines.size(); ++i) {
      const TraceLine& line = lines[i];
      if (line.what == "fsync") {
        if (flushes.size() < 2) flushAt[flushes.size()] = i;
        flushes.push_back(line);
      } else if (line.what == "rename" && SamePlace(line.second, news_)) {
        installAt = i;
        installs.push_back(line);
      } else {
        // Any other rename puts a fresh copy of the old news under its name.
        EXPECT_EQ(line.what, "rename");
        EXPECT_EQ(line.second.filename(), "Nws.Tmp");
      }
    }
    ASSERT_EQ(flushes.size(), 2u) << "flushed more or fewer than the news file and its directory";
    ASSERT_EQ(installs.size(), 1u);
    // The new content, in the news file's own directory, under the name it
    // had before the rename; then the rename; then the directory.
    EXPECT_TRUE(SamePlace(flushes[0].first.parent_path(), newsDir_)) << flushes[0].first;
    EXPECT_TRUE(SamePlace(flushes[0].first, installs[0].first)) << flushes[0].first << " vs " << installs[0].first;
    EXPECT_TRUE(SamePlace(flushes[1].first, newsDir_)) << flushes[1].first;
    EXPECT_LT(flushAt[0], installAt);
    EXPECT_LT(installAt, flushAt[1]);
    EXPECT_EQ(Entries(work_), (std::vector<std::string>{"bbs.cfg", "news.txt"}));
  }
}

// A link under a temporary's name, to a file that exists and to one that
// does not: the run installs as if nothing stood there, the link's target is
// untouched, no file appears where a dangling link points, and the links
// are gone with the temporaries.
TEST_F(TemporariesTest, LinksPlantedUnderTheTemporaryNamesAreNeverFollowed) {
  struct Case {
    const char* name;
    const char* oldCopyTarget;  // what "Nws.Tmp" points at, in victim
    const char* blockTarget;    // what "Nws2.Tmp" points at
  };
  const Case cases[] = {
      {"copy to a file, block to nowhere", "dotfile", "missing"},
      {"copy to nowhere, block to a file", "missing", "dotfile"},
      {"both to the same file", "dotfile", "dotfile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(news_, oldNews_);
    WriteBytes(victim_ / "dotfile", "export SECRET=1\n");
    fs::create_symlink(victim_ / c.oldCopyTarget, work_ / "Nws.Tmp");
    fs::create_symlink(victim_ / c.blockTarget, work_ / "Nws2.Tmp");
    const Outcome outcome = Start({});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(FileHolds(news_, Joined(block_, oldNews_))) << "the news was not installed";
    EXPECT_TRUE(ReadBytes(victim_ / "dotfile") == "export SECRET=1\n") << "the link's target was written";
    EXPECT_EQ(Entries(victim_), (std::vector<std::string>{"dotfile"}));
    EXPECT_EQ(Entries(work_), (std::vector<std::string>{"bbs.cfg", "news.txt"}));
    EXPECT_EQ(Entries(newsDir_), (std::vector<std::string>{"NEWS"}));
  }
}

// The saved old news is a second name of the news file where that shows
// nobody anything new (the news file's own directory, or a news file only
// its owner may read), and a copy elsewhere; the news comes out the same.
TEST_F(TemporariesTest, TheSavedOldNewsIsASecondNameWhereItAddsNoAccess) {
  struct Case {
    const char* name;
    bool inWork;       // the news file in the current directory
    mode_t mode;
    bool acl;          // an ACL entry for another user
    long links;        // linkat calls the run makes
  };
  const Case cases[] = {
      {"in the current directory", true, 0644, false, 1},
      {"elsewhere, only the owner's", false, 0600, false, 1},
      {"elsewhere, readable by all", false, 0644, false, 0},
      {"elsewhere, the owner's and an ACL entry", false, 0600, true, 0},
  };
  const fs::path report = root_ / "report";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path news = c.inWork ? work_ / "NEWS" : news_;
    fs::remove(news_);
    fs::remove(work_ / "NEWS");
    WriteBytes(news, oldNews_);
    chmod(news.c_str(), c.mode);
    if (c.acl) {
      ASSERT_EQ(std::system(("setfacl -m u:nobody:r " + news.string()).c_str()), 0);
    }
    struct stat before{};
    ASSERT_EQ(stat(news.c_str(), &before), 0);
    fs::remove(report);
    const Outcome outcome = Start({"-N" + news.string()}, {{"YARCHRN_FAULT_REPORT", report.string()}});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(FileHolds(news, Joined(block_, oldNews_)));
    std::ifstream in(report);
    std::string kind, op;
    long n = 0, links = -1;
    while (in >> kind >> op >> n) {
      if (kind == "count" && op == "link") links = n;
    }
    EXPECT_EQ(links, c.links);
    struct stat info{};
    ASSERT_EQ(stat(news.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode, before.st_mode);
    EXPECT_EQ(info.st_nlink, 1u);
  }
}

// A news file's ACL that cannot be given to the new news file stops the
// install: the new file would grant what the old one did not.
TEST_F(TemporariesTest, AnAclThatCannotBeKeptStopsTheInstallWithTheOldNewsKept) {
  WriteBytes(news_, oldNews_);
  ASSERT_EQ(std::system(("setfacl -m u:nobody:r " + news_.string()).c_str()), 0);
  // The ACL is the last attribute a run sets: after the ones it takes off
  // its own files.
  const fs::path report = root_ / "report";
  ASSERT_EQ(Start({}, {{"YARCHRN_FAULT_REPORT", report.string()}}).status, 0);
  long last = 0;
  {
    std::ifstream in(report);
    std::string kind, op;
    long n = 0;
    while (in >> kind >> op >> n) {
      if (kind == "count" && op == "fsetxattr") last = n;
    }
  }
  ASSERT_GT(last, 0);
  WriteBytes(news_, oldNews_);
  const Outcome outcome = Start({}, {{"YARCHRN_FAULT_OP", "fsetxattr"},
                                     {"YARCHRN_FAULT_AT", std::to_string(last)},
                                     {"YARCHRN_FAULT_ERRNO", std::to_string(EIO)}});
  EXPECT_EQ(outcome.status, 255) << outcome.err;
  EXPECT_NE(outcome.err.find("Device I/O error"), std::string::npos) << outcome.err;
  EXPECT_TRUE(FileHolds(news_, oldNews_));
  EXPECT_EQ(Entries(newsDir_), (std::vector<std::string>{"NEWS"}));
}

// Other names of the news file keep the old news: said once.
TEST_F(TemporariesTest, OtherNamesOfTheNewsFileAreNoted) {
  WriteBytes(news_, oldNews_);
  fs::create_hard_link(news_, newsDir_ / "NEWS.BAK");
  const Outcome outcome = Start({});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(FileHolds(news_, Joined(block_, oldNews_)));
  EXPECT_TRUE(FileHolds(newsDir_ / "NEWS.BAK", oldNews_));
  EXPECT_NE(outcome.err.find("has 1 other name(s) (hard links), which keep the old news"), std::string::npos) << outcome.err;
}

// Files and links whose names are the temporaries' in other letters are not
// the temporaries: the run makes, reads and removes its own by their exact
// names and leaves these as they were.
TEST_F(TemporariesTest, NamesOfTheTemporariesInOtherLettersAreLeftAlone) {
  struct Case {
    const char* name;
    const char* planted;
    bool link;  // to a file in victim
  };
  const Case cases[] = {
      {"a file NWS2.TMP", "NWS2.TMP", false},
      {"a file nws2.tmp", "nws2.tmp", false},
      {"a link NWS2.TMP", "NWS2.TMP", true},
      {"a file NWS.TMP", "NWS.TMP", false},
      {"a link nws.tmp", "nws.tmp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& entry : Entries(work_)) {
      if (entry != "bbs.cfg" && entry != "news.txt") fs::remove(work_ / entry);
    }
    WriteBytes(news_, oldNews_);
    WriteBytes(victim_ / "dotfile", "export SECRET=1\n");
    const fs::path planted = work_ / c.planted;
    if (c.link) {
      fs::create_symlink(victim_ / "dotfile", planted);
    } else {
      WriteBytes(planted, "not a temporary\n");
    }
    const Outcome outcome = Start({});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(FileHolds(news_, Joined(block_, oldNews_)));
    EXPECT_TRUE(c.link ? fs::is_symlink(planted) : FileHolds(planted, "not a temporary\n")) << "the planted name changed";
    EXPECT_TRUE(FileHolds(victim_ / "dotfile", "export SECRET=1\n"));
    std::vector<std::string> left = {c.planted, "bbs.cfg", "news.txt"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Entries(work_), left);
  }
}

// A directory under a temporary's name cannot be removed unasked: the run
// stops, its report names the temporary, and the news is untouched. The
// text of -F is a file already: no typed news is kept.
TEST_F(TemporariesTest, ADirectoryUnderATemporaryNameIsAFatalReportThatNamesIt) {
  for (const char* name : {"Nws.Tmp", "Nws2.Tmp"}) {
    SCOPED_TRACE(name);
    for (const std::string& entry : Entries(work_)) {
      if (entry != "bbs.cfg" && entry != "news.txt") fs::remove_all(work_ / entry);
    }
    WriteBytes(news_, oldNews_);
    fs::create_directories(work_ / name / "inside");
    const Outcome outcome = Start({});
    EXPECT_EQ(outcome.status, 255);
    EXPECT_NE(outcome.err.find("Path/File access error"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(name), std::string::npos) << outcome.err;
    EXPECT_TRUE(FileHolds(news_, oldNews_));
    EXPECT_EQ(Entries(work_ / name), (std::vector<std::string>{"inside"}));
    EXPECT_FALSE(fs::exists(work_ / "yarchrn-typed-news.txt"));
    EXPECT_EQ(outcome.err.find("typed news"), std::string::npos) << outcome.err;
  }
}

}  // namespace
}  // namespace yarchrn::faults
