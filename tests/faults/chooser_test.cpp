// A root run and the news file a configuration names: the name is the
// choice of every user who may change the configuration, and the run
// writes, makes and reads the file only as far as each of them may. The
// configuration is read one way by yarchrn and yarchrn-news. The users are
// made for the test (useradd) and removed after it.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"
#include "pty_session.h"
#include "support/temp_dir.h"
#include "support/throwaway_users.h"

namespace yarchrn::faults {
namespace {

const std::string kOlder = "Older text of the board\r\n";

// The commands a configuration's news name goes through, and whether each
// reads and writes the news file.
struct Command {
  const char* name;
  std::string program;
  std::vector<std::string> args;  // after -C FILE for yarchrn-news; yarchrn gets -C itself
  bool writes;
};

class ChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNoThrowawayUsers(&users_, "the rule is a root run's"); !why.empty()) {
      GTEST_SKIP() << why;
    }
    root_ = MakeTempDir("chooser");
    chmod(root_.c_str(), 0755);
    // One block in front of older text: every command has an entry 1 to
    // show and drop, and keep 1 takes the older text away.
    fs::create_directory(root_ / "run");
    WriteBytes(root_ / "run" / "news.txt", "Tonight's news\r\n");
    WriteBytes(root_ / "run" / "root.cfg", ConfigText("Board", "TEMPLATE"));
    WriteBytes(root_ / "run" / "TEMPLATE", kOlder);
    ASSERT_EQ(Run(YARCHRN_BINARY, {"-Croot.cfg", "-Fnews.txt"}).status, 0);
    news_ = ReadBytes(root_ / "run" / "TEMPLATE");
    fs::remove(root_ / "run" / "TEMPLATE");
  }
  void TearDown() override {
    TearDownLonely();
    if (!root_.empty()) RemoveTempDir(root_);
    fs::remove(root_.string() + ".err");
  }

  // The run's standard output goes to "out" in its directory.
  Outcome Run(const std::string& program, std::vector<std::string> args) {
    Launch launch;
    launch.program = "/bin/sh";
    launch.dir = root_ / "run";
    launch.args = {"-c", "exec \"$0\" \"$@\" >out", program};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.errFile = root_.string() + ".err";
    launch.timeoutSeconds = 30;
    return RunProgram(launch);
  }

  // The places, made afresh: a root-only directory, a root directory that
  // others may search, the board's own, and a sticky one; each file holds
  // the news.
  void Lay() {
    for (const char* dir : {"private", "open", "board", "sticky", "work", "rootcfg", "membercfg"}) fs::remove_all(root_ / dir);
    const auto make = [&](const fs::path& path, mode_t mode) {
      WriteBytes(path, news_);
      chmod(path.c_str(), mode);
    };
    fs::create_directory(root_ / "private");
    chmod((root_ / "private").c_str(), 0700);
    make(root_ / "private" / "secret", 0600);
    fs::create_directory(root_ / "open");
    make(root_ / "open" / "readable", 0644);
    make(root_ / "open" / "acl", 0600);
    ASSERT_EQ(std::system(("setfacl -m u:" + users_->board.name + ":rw " + (root_ / "open" / "acl").string()).c_str()), 0);
    make(root_ / "open" / "group", 0640);
    ASSERT_EQ(lchown((root_ / "open" / "group").c_str(), 0, users_->board.gid), 0);
    fs::create_directory(root_ / "board");
    Own(root_ / "board", users_->board);
    make(root_ / "board" / "NEWS", 0644);
    Own(root_ / "board" / "NEWS", users_->board);
    make(root_ / "board" / "rootfile", 0644);
    fs::create_directory(root_ / "sticky");
    chmod((root_ / "sticky").c_str(), 01777);
    make(root_ / "sticky" / "rootfile", 0644);
    // Root's configuration in a directory an ACL entry lets the board write.
    fs::create_directory(root_ / "work");
    ASSERT_EQ(std::system(("setfacl -m u:" + users_->board.name + ":rwx " + (root_ / "work").string()).c_str()), 0);
    fs::create_directory(root_ / "rootcfg");
    fs::create_directory(root_ / "membercfg");
  }

  // The configuration of the kind, naming the file; its path.
  fs::path Config(const std::string& kind, const fs::path& news) {
    const fs::path config = kind == "board"    ? root_ / "board" / "bbs.cfg"
                            : kind == "work"   ? root_ / "work" / "bbs.cfg"
                            : kind == "member" ? root_ / "membercfg" / "bbs.cfg"
                                               : root_ / "rootcfg" / "bbs.cfg";
    WriteBytes(config, ConfigText("Board", news.string()));
    if (kind == "board") Own(config, users_->board);
    if (kind == "member") Own(config, users_->member);
    // Root's, writable by a group that the user database lists no member
    // of (its members may come from a directory service that lists none).
    if (kind == "group") {
      EXPECT_EQ(lchown(config.c_str(), 0, LonelyGroup()), 0);
      chmod(config.c_str(), 0664);
    }
    if (kind == "everyone") chmod(config.c_str(), 0646);
    return config;
  }

  // A group with no member in the user database, made once for the test.
  gid_t LonelyGroup() {
    if (lonely_.empty()) {
      lonely_ = "ylo" + std::to_string(getpid());
      EXPECT_EQ(std::system(("groupadd " + lonely_).c_str()), 0);
    }
    const group* entry = getgrnam(lonely_.c_str());
    return entry != nullptr ? entry->gr_gid : 0;
  }
  void TearDownLonely() {
    if (!lonely_.empty()) (void)!std::system(("groupdel " + lonely_ + " 2>/dev/null").c_str());
  }
  std::string lonely_;

  Users* users_ = nullptr;
  fs::path root_;
  std::string news_;
};

TEST_F(ChooserTest, ANameFromAConfigurationIsUsedOnlyAsFarAsWhoeverMayChangeItMay) {
  const std::vector<Command> commands = {
      {"yarchrn", YARCHRN_BINARY, {"-Fnews.txt"}, true},
      {"list", YARCHRN_NEWS_BINARY, {"list"}, false},
      {"show", YARCHRN_NEWS_BINARY, {"show", "1"}, false},
      {"feed", YARCHRN_NEWS_BINARY, {"feed"}, false},
      {"keep", YARCHRN_NEWS_BINARY, {"keep", "1"}, true},
      {"drop", YARCHRN_NEWS_BINARY, {"drop", "1"}, true},
  };
  struct Case {
    const char* what;
    std::string config;  // board: the board's own; work: root's, in a directory the board may write;
                         // member: a member of the board's group owns it; group: root's, a group may
                         // write it; everyone: root's, anyone may write it; root: root's alone
    std::string news;    // under the test's directory
    bool mayRead, mayWrite;  // for a name that does not exist: may make it
    std::string user;        // named when refused
  };
  const std::string board = users_->board.name, member = users_->member.name;
  LonelyGroup();
  const std::string lonely = lonely_;
  const Case cases[] = {
      {"the board's own news", "board", "board/NEWS", true, true, ""},
      {"a root-only file", "board", "private/secret", false, false, board},
      {"a file the board may read only", "board", "open/readable", true, false, board},
      {"a new file in a root-only directory", "board", "private/new", false, false, board},
      {"a new file in the board's directory", "board", "board/new", false, true, ""},
      {"a root-only file, from a configuration the board may replace", "work", "private/secret", false, false, board},
      {"root's file in a sticky directory", "work", "sticky/rootfile", true, false, board},
      {"a file an ACL entry lets the board write", "work", "open/acl", true, true, ""},
      {"root's file in the board's directory, which it may replace", "work", "board/rootfile", true, true, ""},
      {"a file the member's second group may read", "member", "open/group", true, false, member},
      {"a root-only file, root's choice", "root", "private/secret", true, true, ""},
      {"a root-only file, from a configuration a group may write", "group", "private/secret", false, false,
       "members of group " + lonely},
      {"a file only root may write, from a configuration everyone may write", "everyone", "open/readable", true, false,
       "every user"},
  };
  for (const Case& c : cases) {
    const fs::path news = root_ / c.news;
    for (const Command& command : commands) {
      SCOPED_TRACE(std::string(c.what) + ", " + command.name);
      Lay();
      const fs::path config = Config(c.config, news);
      const bool exists = fs::exists(news);
      const std::vector<std::string> before = Entries(news.parent_path());
      std::vector<std::string> args;
      if (command.program == YARCHRN_BINARY) {
        args = {"-C" + config.string()};
      } else {
        args = {"-C", config.string()};
      }
      args.insert(args.end(), command.args.begin(), command.args.end());
      const Outcome outcome = Run(command.program, args);
      // Only yarchrn makes a news file; yarchrn-news finds none to work on.
      const bool makes = command.program == YARCHRN_BINARY;
      const bool allowed = exists ? c.mayRead && (c.mayWrite || !command.writes) : c.mayWrite && makes;
      if (allowed) {
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        if (makes) {
          EXPECT_NE(ReadBytes(news).find("Tonight's news"), std::string::npos);
        }
        continue;
      }
      EXPECT_EQ(outcome.status, command.program == YARCHRN_BINARY ? 255 : 1) << outcome.err;
      EXPECT_EQ(Entries(news.parent_path()), before) << "a file was made or removed";
      if (exists) {
        EXPECT_TRUE(FileHolds(news, news_)) << "the news file was changed";
      }
      EXPECT_EQ(ReadBytes(root_ / "run" / "out").find("Older text"), std::string::npos) << "the news was published";
      // Where the news file does not exist, yarchrn-news finds nothing; the
      // rule speaks only where it would be made.
      if (!exists && (!command.writes || c.mayWrite)) continue;
      EXPECT_NE(outcome.err.find("named by the configuration file " + config.string()), std::string::npos) << outcome.err;
      EXPECT_NE(outcome.err.find(c.user + " may not"), std::string::npos) << outcome.err;
      EXPECT_NE(outcome.err.find(makes ? "(-N)" : "(the NEWS operand)"), std::string::npos)
          << outcome.err;
    }
  }
}

TEST_F(ChooserTest, TheRefusalComesBeforeTheEditorOpens) {
  Lay();
  const fs::path config = Config("board", root_ / "private" / "secret");
  pty::PtySession session(YARCHRN_BINARY, pty::SessionOptions{.args = {"-C" + config.string()}, .cwd = (root_ / "run").string()});
  ASSERT_TRUE(session.WaitForText("Hit any key to return to system"));
  session.Send("x");
  const std::optional<int> status = session.WaitForExit(5000);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 255);
  EXPECT_EQ(session.Output().find("Title"), std::string::npos) << "the editor opened";
  EXPECT_TRUE(FileHolds(root_ / "private" / "secret", news_));
}

// keep --archive into an archive that more users may read than the news:
// said at a terminal, never under cron, and never refused.
TEST_F(ChooserTest, AnArchiveMoreMayReadThanTheNewsIsToldOfAtATerminal) {
  struct Case {
    const char* what;
    mode_t archiveMode;  // 0: no archive yet
    bool strangersEntry;  // an ACL entry lets the stranger read the archive
    bool terminal;
    std::string told;  // empty: nothing said
  };
  const Case cases[] = {
      {"others may read the archive", 0644, false, true, "chmod 0640 " + (root_ / "board" / "NEWS.OLD").string()},
      {"the stranger's ACL entry", 0640, true, true, users_->stranger.name + ", who may not read"},
      {"under cron", 0644, false, false, ""},
      {"the archive as private as the news", 0640, false, true, ""},
      {"a new archive", 0, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lay();
    const fs::path news = root_ / "board" / "NEWS", archive = root_ / "board" / "NEWS.OLD";
    chmod(news.c_str(), 0640);
    if (c.archiveMode != 0) {
      WriteBytes(archive, "");
      Own(archive, users_->board);
      chmod(archive.c_str(), c.archiveMode);
    }
    if (c.strangersEntry) {
      ASSERT_EQ(std::system(("setfacl -m u:" + users_->stranger.name + ":r " + archive.string()).c_str()), 0);
    }
    const std::vector<std::string> args = {"keep", "1", "--archive", archive.string(), news.string()};
    std::string err;
    if (c.terminal) {
      pty::PtySession session(YARCHRN_NEWS_BINARY, pty::SessionOptions{.args = args, .cwd = (root_ / "run").string()});
      const std::optional<int> status = session.WaitForExit(10000);
      ASSERT_TRUE(status.has_value());
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << session.Output();
      err = session.Output();
    } else {
      const Outcome outcome = Run(YARCHRN_NEWS_BINARY, args);
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      err = outcome.err;
    }
    EXPECT_NE(ReadBytes(archive).find("Older text"), std::string::npos) << "the archive did not get the entry";
    EXPECT_EQ(err.find("may be read by") != std::string::npos, !c.told.empty()) << err;
    if (!c.told.empty()) {
      EXPECT_NE(err.find(c.told), std::string::npos) << err;
    }
  }
}

// A configuration in UTF-16 names the same news file to both programs.
TEST(ConfigurationTest, AUtf16ConfigurationNamesOneNewsFileToBothPrograms) {
  const fs::path dir = MakeTempDir("utf16");
  const std::string text = "Board\r\nx\r\n1\r\n2\r\nNEWS\r\n";
  std::string utf16 = "\xFF\xFE";
  for (const char c : text) utf16 += std::string{c, '\0'};
  WriteBytes(dir / "u16.cfg", utf16);
  WriteBytes(dir / "news.txt", "Tonight's news\r\n");
  Launch launch;
  launch.dir = dir;
  launch.errFile = dir.string() + ".err";
  launch.args = {"-Cu16.cfg", "-Fnews.txt"};
  const Outcome installed = RunProgram(launch);
  EXPECT_EQ(installed.status, 0) << installed.err;
  EXPECT_NE(ReadBytes(dir / "NEWS").find("Tonight's news"), std::string::npos);
  launch.program = YARCHRN_NEWS_BINARY;
  launch.args = {"-C", "u16.cfg", "drop", "1"};
  const Outcome dropped = RunProgram(launch);
  EXPECT_EQ(dropped.status, 0) << dropped.err;
  EXPECT_EQ(ReadBytes(dir / "NEWS").find("Tonight's news"), std::string::npos);
  RemoveTempDir(dir);
  fs::remove(dir.string() + ".err");
}

}  // namespace
}  // namespace yarchrn::faults
