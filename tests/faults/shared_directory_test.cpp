// A nightly run as root, in directories that the board's own user (and, in
// a sticky directory, anyone) can write: nothing another user does to the
// names there makes the run read, write or replace a file it was not meant
// to, publish what the news file did not hold, or hold up without a word.
// The users are made for the test (useradd) and removed after it; the
// tests need root and say so when they cannot run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "harness.h"
#include "pty_session.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/throwaway_users.h"

namespace yarchrn::faults {
namespace {

const std::string kSecret = "SECRET: root-only bytes\n";
const std::string kOldNews = "@X0FOld news of the board\r\n";

class SharedDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNoThrowawayUsers(&users_, "the runs as other users are started through setpriv"); !why.empty()) {
      GTEST_SKIP() << why;
    }
    root_ = MakeTempDir("shared");
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    victim_ = root_ / "victim";
    WriteBytes(victim_, kSecret);
    chmod(victim_.c_str(), 0600);
    work_ = root_ / "work";
    board_ = root_ / "board";  // the news directory, the board's user's own
    fs::create_directories(work_);
    fs::create_directories(board_);
    Own(board_, users_->board);
    news_ = board_ / "NEWS";
    WriteBytes(news_, kOldNews);
    Own(news_, users_->board);
    WriteBytes(work_ / "bbs.cfg", ConfigText("Shared Board", news_.string()));
    WriteBytes(work_ / "news.txt", "Tonight's news\r\n");
  }
  void TearDown() override {
    if (!root_.empty()) RemoveTempDir(root_);
    fs::remove(root_.string() + ".err");
  }

  Outcome Run(std::vector<std::string> args, std::vector<std::string> asUser = {},
              std::vector<std::pair<std::string, std::string>> env = {}, const fs::path& dir = {},
              const std::string& program = YARCHRN_BINARY) {
    Launch launch;
    launch.program = program;
    launch.dir = dir.empty() ? work_ : dir;
    launch.args = std::move(args);
    launch.asUser = std::move(asUser);
    launch.env = std::move(env);
    // The fault library does what the environment asks of it: swaps, delays.
    launch.inject = !launch.env.empty();
    // faketime keeps its clock in memory that only its first user may open.
    if (!launch.asUser.empty()) launch.env.emplace_back("LD_PRELOAD", launch.inject ? YARCHRN_INJECT_LIBRARY : "");
    launch.errFile = root_.string() + ".err";
    launch.timeoutSeconds = 30;
    return RunProgram(launch);
  }

  // No file of the run's directories publishes the victim's bytes, and the
  // victim is as it was.
  void ExpectVictimSafe() {
    EXPECT_TRUE(FileHolds(victim_, kSecret)) << "the root-only file was changed";
    struct stat victim{};
    stat(victim_.c_str(), &victim);
    for (const fs::path& dir : {work_, board_}) {
      for (const std::string& name : Entries(dir)) {
        const fs::path path = dir / name;
        struct stat info{};
        // The victim itself, under a second name a test gave it, is no copy.
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_ino == victim.st_ino) continue;
        EXPECT_EQ(ReadBytes(path).find("SECRET"), std::string::npos) << path << " holds the root-only bytes";
      }
    }
  }

  Users* users_ = nullptr;
  fs::path root_, victim_, work_, board_, news_;
};

// Every name a root run reads or replaces, planted by another user: refused
// before anything is written, naming the name and its owner.
TEST_F(SharedDirectoryTest, NamesAnotherUserCouldChangeAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::function<void()> plant;
    std::vector<std::string> args;
    std::string says;  // in the report
  };
  const Case cases[] = {
      {"a stranger's link in a sticky directory",
       [&] {
         const fs::path shared = root_ / "shared";
         fs::create_directory(shared);
         chmod(shared.c_str(), 01777);
         fs::create_symlink(victim_, shared / "NEWS");
         Own(shared / "NEWS", users_->stranger);
       },
       {"-Cbbs.cfg", "-Fnews.txt", "-N../shared/NEWS"},
       "a symbolic link of " + users_->stranger.name + " in a sticky directory"},
      {"the board's user's link in its own directory",
       [&] {
         fs::remove(news_);
         fs::create_symlink(victim_, news_);
         Own(news_, users_->board);
       },
       {"-Cbbs.cfg", "-Fnews.txt"},
       "a symbolic link of " + users_->board.name},
      {"root's own link in the board's directory",
       [&] {
         fs::remove(news_);
         fs::create_symlink(victim_, news_);
       },
       {"-Cbbs.cfg", "-Fnews.txt"},
       "a symbolic link in a directory that other users may write"},
      {"a second name of a root-only file in the board's directory",
       [&] {
         fs::remove(news_);
         fs::create_hard_link(victim_, news_);
       },
       {"-Cbbs.cfg", "-Fnews.txt"},
       "a file of 2 names that belongs to root"},
      // Where root owns the directory, root's own files are what another
      // user would give a second name.
      {"the text file a second name of a root-only file, in root's sticky directory",
       [&] {
         const fs::path shared = root_ / "shared";
         fs::create_directory(shared);
         chmod(shared.c_str(), 01777);
         fs::create_hard_link(victim_, shared / "news.txt");
       },
       {"-Cbbs.cfg", "-F../shared/news.txt"},
       "a file of 2 names that belongs to root, in a directory of root"},
      {"the configuration a second name of a root-only file, in root's sticky directory",
       [&] {
         const fs::path shared = root_ / "shared";
         fs::create_directory(shared);
         chmod(shared.c_str(), 01777);
         fs::create_hard_link(victim_, shared / "bbs.cfg");
       },
       {"-C../shared/bbs.cfg", "-Fnews.txt"},
       "a file of 2 names that belongs to root, in a directory of root"},
      {"the text file a link of the board's user",
       [&] {
         Own(work_, users_->board);
         fs::remove(work_ / "news.txt");
         fs::create_symlink(victim_, work_ / "news.txt");
         Own(work_ / "news.txt", users_->board);
       },
       {"-Cbbs.cfg", "-Fnews.txt"},
       "a symbolic link of " + users_->board.name},
      {"the configuration a link of the board's user",
       [&] {
         Own(work_, users_->board);
         fs::create_symlink(work_ / "bbs.cfg", work_ / "board.cfg");
         Own(work_ / "board.cfg", users_->board);
       },
       {"-Cboard.cfg", "-Fnews.txt"},
       "a symbolic link of " + users_->board.name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case in directories of its own.
    TearDown();
    SetUp();
    c.plant();
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, 255) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    ExpectVictimSafe();
    if (fs::is_regular_file(news_) && !fs::is_symlink(news_) && fs::hard_link_count(news_) == 1) {
      EXPECT_TRUE(FileHolds(news_, kOldNews));
    }
    EXPECT_FALSE(fs::exists(work_ / "Nws.Tmp"));
    EXPECT_FALSE(fs::exists(work_ / "Nws2.Tmp"));
  }
}

// Every name the run uses, swapped for a link to a root-only file just
// before each call the run makes (the fault library does it, call by call,
// as a quick loop of another user's would): the root-only file is never
// written, never published, and the news is old or new.
TEST_F(SharedDirectoryTest, NamesSwappedBeforeAnyCallOfTheRunPublishAndOverwriteNothing) {
  Own(work_, users_->board);
  const fs::path report = root_ / "report";
  const Outcome clean = Run({"-Cbbs.cfg", "-Fnews.txt"}, {}, {{"YARCHRN_FAULT_REPORT", report.string()}});
  ASSERT_EQ(clean.status, 0) << clean.err;
  std::map<std::string, long> counts;
  {
    std::ifstream in(report);
    std::string kind, op;
    long n = 0;
    while (in >> kind >> op >> n) {
      if (kind == "count" && n > 0) counts[op] = n;
    }
  }
  ASSERT_FALSE(counts.empty());
  int runs = 0, installed = 0, refused = 0;
  for (const fs::path& name : {work_ / "Nws.Tmp", work_ / "Nws2.Tmp", news_}) {
    for (const auto& [op, count] : counts) {
      for (long at = 1; at <= count; ++at) {
        SCOPED_TRACE(name.filename().string() + " swapped before " + op + " call " + std::to_string(at));
        for (const std::string& entry : Entries(work_)) {
          if (entry != "bbs.cfg" && entry != "news.txt") fs::remove(work_ / entry);
        }
        fs::remove(news_);
        WriteBytes(news_, kOldNews);
        Own(news_, users_->board);
        const Outcome outcome = Run({"-Cbbs.cfg", "-Fnews.txt"}, {},
                                    {{"YARCHRN_SWAP_OP", op},
                                     {"YARCHRN_SWAP_AT", std::to_string(at)},
                                     {"YARCHRN_SWAP_NAME", name.string()},
                                     {"YARCHRN_SWAP_LINK", victim_.string()}});
        ++runs;
        EXPECT_TRUE(outcome.status == 0 || outcome.status == 255) << outcome.err;
        outcome.status == 0 ? ++installed : ++refused;
        ExpectVictimSafe();
        if (!fs::is_symlink(news_) && fs::is_regular_file(news_)) {
          const std::string now = ReadBytes(news_);
          EXPECT_TRUE(now == kOldNews || (now.find("Tonight's news") != std::string::npos &&
                                          now.find("Old news of the board") != std::string::npos))
              << "the news file is neither old nor new";
        }
      }
    }
  }
  std::cout << runs << " runs with a name swapped before one of the run's calls: " << installed << " installed, "
            << refused << " stopped with status 255; the root-only file was written or published in none\n";
}

// The text file and the configuration, swapped for a FIFO just before each
// file the run opens for reading: the run is never held up (a FIFO's open
// waits for a writer, its reads for bytes), and the news is old or new.
TEST_F(SharedDirectoryTest, InputsSwappedForAFifoHoldNothingUp) {
  Own(work_, users_->board);
  const fs::path report = root_ / "report";
  const Outcome clean = Run({"-Cbbs.cfg", "-Fnews.txt"}, {}, {{"YARCHRN_FAULT_REPORT", report.string()}});
  ASSERT_EQ(clean.status, 0) << clean.err;
  long opens = 0;
  {
    std::ifstream in(report);
    std::string kind, op;
    long n = 0;
    while (in >> kind >> op >> n) {
      if (kind == "count" && op == "openr") opens = n;
    }
  }
  ASSERT_GT(opens, 0);
  for (const char* input : {"news.txt", "bbs.cfg"}) {
    for (long at = 1; at <= opens; ++at) {
      SCOPED_TRACE(std::string(input) + " swapped for a FIFO before open " + std::to_string(at));
      fs::remove(work_ / "bbs.cfg");
      fs::remove(work_ / "news.txt");
      WriteBytes(work_ / "bbs.cfg", ConfigText("Shared Board", news_.string()));
      WriteBytes(work_ / "news.txt", "Tonight's news\r\n");
      WriteBytes(news_, kOldNews);
      Own(news_, users_->board);
      const Outcome outcome = Run({"-Cbbs.cfg", "-Fnews.txt"}, {},
                                  {{"YARCHRN_SWAP_OP", "openr"},
                                   {"YARCHRN_SWAP_AT", std::to_string(at)},
                                   {"YARCHRN_SWAP_NAME", (work_ / input).string()},
                                   {"YARCHRN_SWAP_KIND", "fifo"}});
      EXPECT_FALSE(outcome.hung) << "held up by the FIFO";
      // 1: swapped before the run looked for it, and not found.
      EXPECT_TRUE(outcome.status == 0 || outcome.status == 1 || outcome.status == 255) << outcome.err;
      const std::string now = ReadBytes(news_);
      EXPECT_TRUE(now == kOldNews || now.find("Tonight's news") != std::string::npos) << "the news file is neither old nor new";
    }
  }
}

// A FIFO named with -F that another user may hold open without writing a
// byte would hold a root run for ever: refused at once; root's own is read.
TEST_F(SharedDirectoryTest, AFifoAnotherUserMayHoldOpenIsNotRead) {
  struct Case {
    const char* name;
    bool boards;  // the board's FIFO in its own directory, else root's own (0600, in root's directory)
    int status;
  };
  const Case cases[] = {
      {"the board's FIFO, held open by the board's user", true, 1},
      {"root's own FIFO, fed", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path fifo = c.boards ? work_ / "tonight" : root_ / "tonight";
    Own(work_, users_->board);
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    if (c.boards) Own(fifo, users_->board);
    WriteBytes(news_, kOldNews);
    Own(news_, users_->board);
    const User board = users_->board;
    const bool boards = c.boards;
    // The board's user holds it open (O_RDWR: at once, with no reader) and
    // writes nothing; root's own writer waits for the run, writes, and ends.
    ChildProcess holder(ChildSetup{.body = [board, boards, fifo] {
      if (!boards) {
        const int fd = open(fifo.c_str(), O_WRONLY);
        return fd >= 0 && write(fd, "Tonight's news\r\n", 16) == 16 && close(fd) == 0 ? 0 : 1;
      }
      if (setgid(board.gid) != 0 || setuid(board.uid) != 0 || open(fifo.c_str(), O_RDWR) < 0) return 1;
      pause();
      return 0;
    }});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Launch launch;
    launch.dir = work_;
    launch.args = {"-Cbbs.cfg", "-F" + fifo.string()};
    launch.errFile = root_.string() + ".err";
    launch.timeoutSeconds = c.boards ? 10 : 30;
    const Outcome outcome = RunProgram(launch);
    holder.Signal(SIGKILL);
    holder.Wait();
    EXPECT_FALSE(outcome.hung) << "held up by the FIFO";
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    if (c.boards) {
      EXPECT_NE(outcome.err.find("a FIFO that another user may hold open"), std::string::npos) << outcome.err;
      EXPECT_TRUE(FileHolds(news_, kOldNews));
    } else {
      EXPECT_NE(ReadBytes(news_).find("Tonight's news"), std::string::npos);
    }
  }
}

// What the board's user owns and writes in its own directories is what a
// run is for: installed, and the news file still the board's.
TEST_F(SharedDirectoryTest, TheBoardsOwnFilesAreUsedAsUsual) {
  Own(work_, users_->board);
  Own(work_ / "news.txt", users_->board);
  Own(work_ / "bbs.cfg", users_->board);
  chmod(news_.c_str(), 0640);
  const Outcome outcome = Run({"-Cbbs.cfg", "-Fnews.txt"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::string now = ReadBytes(news_);
  EXPECT_NE(now.find("Tonight's news"), std::string::npos);
  EXPECT_NE(now.find("Old news of the board"), std::string::npos);
  struct stat info{};
  ASSERT_EQ(stat(news_.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, users_->board.uid);
  EXPECT_EQ(info.st_gid, users_->board.gid);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(work_), (std::vector<std::string>{"bbs.cfg", "news.txt"}));
  EXPECT_EQ(Entries(board_), (std::vector<std::string>{"NEWS"}));
}

// The viewer run as root (a nightly export for the board's web site) reads
// through no link another user could change, as the install does; the
// board's own file and a pipe are read as usual.
TEST_F(SharedDirectoryTest, TheViewerAsRootReadsThroughNoLinkAnotherUserCouldChange) {
  struct Case {
    const char* name;
    std::string command;  // after the viewer's name and its options
    int status;
  };
  fs::create_symlink(victim_, board_ / "LINKED");
  Own(board_ / "LINKED", users_->board);
  const Case cases[] = {
      {"the board's link to a root-only file", (board_ / "LINKED").string(), 1},
      {"the board's own news file", news_.string(), 0},
      {"a pipe", "/dev/stdin < " + news_.string(), 0},
  };
  const fs::path page = root_ / "page.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(page);
    const std::string command = std::string(YARCHRN_VIEW_BINARY) + " --to plain --output " + page.string() + " " +
                                c.command + " 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
    ExpectVictimSafe();
    if (c.status == 0) {
      EXPECT_NE(ReadBytes(page).find("Old news of the board"), std::string::npos);
    } else {
      EXPECT_FALSE(fs::exists(page));
    }
  }
}

// A run that is not root follows no link the kernel would not follow
// either, whatever fs.protected_symlinks says on this machine.
TEST_F(SharedDirectoryTest, ARunAsAUserFollowsNoLinkTheKernelWouldRefuse) {
  const fs::path shared = root_ / "shared";
  fs::create_directory(shared);
  chmod(shared.c_str(), 01777);
  const fs::path own = root_ / "own";
  WriteBytes(own, "the board's private notes\n");
  Own(own, users_->board);
  chmod(own.c_str(), 0600);
  fs::create_symlink(own, shared / "NEWS");
  Own(shared / "NEWS", users_->stranger);
  Own(work_, users_->board);
  Own(work_ / "bbs.cfg", users_->board);
  Own(work_ / "news.txt", users_->board);
  const Outcome outcome = Run({"-Cbbs.cfg", "-Fnews.txt", "-N" + (shared / "NEWS").string()}, As(users_->board));
  EXPECT_EQ(outcome.status, 255) << outcome.err;
  EXPECT_NE(outcome.err.find("fs.protected_symlinks"), std::string::npos) << outcome.err;
  EXPECT_TRUE(FileHolds(own, "the board's private notes\n"));
}

// Owner, group, mode with set-group-ID, ACL and attributes stay; a member of
// the group keeps the group; what the runner may not write, or may not
// replace without taking the owner's access away, is refused before the
// text is read.
TEST_F(SharedDirectoryTest, TheReplacedNewsKeepsWhatItHad) {
  struct Case {
    const char* name;
    mode_t mode;
    bool asMember;
    std::string acl;  // setfacl -m entries; empty: none
    bool installs;
    std::string says;  // when refused
    bool asOwner = false;          // run by the board's user, who owns the news
    bool strangersGroup = false;   // the news file in the stranger's group, of which the board's user is no member
  };
  const Case cases[] = {
      {"root keeps everything", 02664, false, "u:" + users_->stranger.name + ":r", true, ""},
      {"a member keeps the group", 0664, true, "", true, ""},
      {"a member keeps the ACL", 0660, true, "u:" + users_->stranger.name + ":r", true, ""},
      {"a member who may not write", 0644, true, "", false, "may not write it"},
      // Written through an ACL entry of its own; the owner would fall into
      // the group class, which may only read.
      {"an owner who would lose access", 0640, true, "u:" + users_->member.name + ":rw", false,
       "would lose access it has now"},
      {"an owner outside the file's group", 0640, false, "", false, "is no member of", true, true},
      {"an owner outside a group that has no more than others", 0644, false, "", true, "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(news_);
    WriteBytes(news_, kOldNews);
    Own(news_, users_->board);
    if (c.strangersGroup) lchown(news_.c_str(), users_->board.uid, users_->stranger.gid);
    chmod(news_.c_str(), c.mode);
    chmod(board_.c_str(), 0775);
    lchown(board_.c_str(), users_->board.uid, users_->board.gid);
    ASSERT_EQ(setxattr(news_.c_str(), "user.origin", "sysop", 5, 0), 0) << "no user attributes here";
    if (!c.acl.empty()) {
      ASSERT_EQ(std::system(("setfacl -m " + c.acl + " " + news_.string()).c_str()), 0);
    }
    std::string aclBefore;
    if (!c.acl.empty()) {
      std::vector<char> value(256);
      const ssize_t n = getxattr(news_.c_str(), "system.posix_acl_access", value.data(), value.size());
      aclBefore.assign(value.data(), static_cast<size_t>(std::max<ssize_t>(n, 0)));
    }
    struct stat before{};
    stat(news_.c_str(), &before);
    // The member writes its temporaries here; sticky, so that root's
    // configuration stays root's alone.
    chmod(work_.c_str(), 01777);
    const Outcome outcome = Run({"-Cbbs.cfg", "-Fnews.txt"}, c.asMember  ? As(users_->member)
                                                           : c.asOwner ? As(users_->board)
                                                                       : std::vector<std::string>{});
    struct stat after{};
    ASSERT_EQ(stat(news_.c_str(), &after), 0);
    if (!c.installs) {
      EXPECT_EQ(outcome.status, 255) << outcome.err;
      EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
      EXPECT_TRUE(FileHolds(news_, kOldNews));
      continue;
    }
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(ReadBytes(news_).find("Tonight's news"), std::string::npos);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
    EXPECT_EQ(after.st_uid, c.asMember ? users_->member.uid : users_->board.uid);
    if (!c.strangersGroup) {
      EXPECT_EQ(after.st_gid, users_->board.gid) << "the group was lost";
    }
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    char origin[16] = {};
    EXPECT_EQ(getxattr(news_.c_str(), "user.origin", origin, sizeof origin), 5);
    EXPECT_STREQ(origin, "sysop");
    if (!c.acl.empty()) {
      std::vector<char> value(256);
      const ssize_t n = getxattr(news_.c_str(), "system.posix_acl_access", value.data(), value.size());
      EXPECT_EQ(std::string(value.data(), static_cast<size_t>(std::max<ssize_t>(n, 0))), aclBefore) << "the ACL changed";
    }
  }
}

// In a sticky directory only root, the directory's owner and a file's owner
// may replace or remove the file: what the rule forbids a run is refused
// before the text is read, not found out at the rename.
TEST_F(SharedDirectoryTest, WhatTheStickyRuleForbidsIsRefusedBeforeTheTextIsRead) {
  struct Case {
    const char* name;
    bool stickyNews;  // else the current directory is the sticky one, with the board's Nws.Tmp in it
    std::string says;
  };
  const Case cases[] = {
      {"the board's news file in a sticky directory", true, "in a sticky directory, and it belongs to"},
      {"the board's Nws.Tmp in a sticky current directory", false, "in a sticky directory: " },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const fs::path shared = root_ / "shared";
    fs::create_directory(shared);
    chmod(shared.c_str(), 01777);
    fs::path news = news_;
    fs::path work = work_;
    if (c.stickyNews) {
      news = shared / "NEWS";
      WriteBytes(news, kOldNews);
      Own(news, users_->board);
      chmod(news.c_str(), 0666);
      fs::permissions(work_, fs::perms::all);
    } else {
      work = shared;
      WriteBytes(shared / "bbs.cfg", ConfigText("Shared Board", news_.string()));
      WriteBytes(shared / "news.txt", "Tonight's news\r\n");
      WriteBytes(shared / "Nws.Tmp", "the board's own file");
      Own(shared / "Nws.Tmp", users_->board);
      chmod(news_.c_str(), 0666);
    }
    const Outcome outcome = Run({"-Cbbs.cfg", "-Fnews.txt", "-N" + news.string()}, As(users_->stranger), {}, work);
    EXPECT_EQ(outcome.status, 255) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    EXPECT_TRUE(FileHolds(news, kOldNews));
  }
}

// The temporaries are the runner's alone while they live, also in a
// directory whose default ACL would give them to others: caught while the
// run flushes the news (the fault library holds each flush a while).
TEST_F(SharedDirectoryTest, TheTemporariesAreTheRunnersAloneWhileTheyLive) {
  ASSERT_EQ(std::system(("setfacl -d -m u:" + users_->stranger.name + ":rw,g::rw,o::r " + work_.string()).c_str()), 0);
  chmod(news_.c_str(), 0644);
  Launch launch;
  launch.dir = work_;
  launch.args = {"-Cbbs.cfg", "-Fnews.txt"};
  launch.inject = true;
  launch.env = {{"YARCHRN_DELAY_OP", "fsync"}, {"YARCHRN_DELAY_MS", "1500"}};
  launch.errFile = root_.string() + ".err";
  Child child(launch);
  bool seen = false;
  for (int i = 0; i < 200 && !seen; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    seen = fs::exists(work_ / "Nws.Tmp") && fs::exists(work_ / "Nws2.Tmp");
  }
  ASSERT_TRUE(seen) << "the temporaries were not caught while they lived";
  for (const char* name : {"Nws.Tmp", "Nws2.Tmp"}) {
    SCOPED_TRACE(name);
    struct stat info{};
    ASSERT_EQ(lstat((work_ / name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_LT(getxattr((work_ / name).c_str(), "system.posix_acl_access", nullptr, 0), 0) << "an ACL was inherited";
  }
  const Outcome outcome = child.Wait();
  EXPECT_EQ(outcome.status, 0) << outcome.err;
}

// A stranger's files of the temporaries' pattern are none of the run's
// business; a stale one of the runner's own goes.
TEST_F(SharedDirectoryTest, OnlyTheRunnersOwnStaleTemporariesAreRemoved) {
  chmod(work_.c_str(), 01777);
  WriteBytes(work_ / ".yarchrn-abcdef", "a stranger's file");
  Own(work_ / ".yarchrn-abcdef", users_->stranger);
  WriteBytes(work_ / ".yarchrn-ghijkl", "left by a killed run");
  const Outcome outcome = Run({"-Cbbs.cfg", "-Fnews.txt"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(Entries(work_), (std::vector<std::string>{".yarchrn-abcdef", "bbs.cfg", "news.txt"}));
}

enum class Hold { None, Ofd, Flock };

// A child that holds a lock on a file as the user, until it is killed;
// started once the file is locked.
std::unique_ptr<ChildProcess> HoldAs(const User& user, const fs::path& file, Hold hold) {
  auto holder = std::make_unique<ChildProcess>(ChildSetup{.body = [user, file, hold] {
    if (setgid(user.gid) != 0 || setuid(user.uid) != 0) return 1;
    const int fd = open(file.c_str(), O_RDWR | O_NOFOLLOW);
    if (fd < 0) return 1;
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (hold == Hold::Ofd ? fcntl(fd, F_OFD_SETLK, &lock) != 0 : flock(fd, LOCK_EX) != 0) return 1;
    pause();
    return 0;
  }});
  const int fd = open(file.c_str(), O_RDWR | O_NOFOLLOW);
  bool held = false;
  for (int i = 0; i < 1000 && !held && fd >= 0; ++i) {
    if (hold == Hold::Ofd) {
      struct flock lock{};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    } else {
      held = flock(fd, LOCK_EX | LOCK_NB) != 0;
      if (!held) flock(fd, LOCK_UN);
    }
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (fd >= 0) close(fd);
  EXPECT_TRUE(held) << "the holder did not lock " << file;
  return holder;
}

// A lock file that no run storing into this news could hold, planted by a
// user who may not write the news (the stranger in the sticky current
// directory; a member of the board's group, who may write the news
// directory, in that), held by its planter or not, or a link of the
// planter's under its name: a root run removes it, says so, and installs;
// yarchrn-news keep too. A lock file of the board's user, who may write the
// news, makes the run wait as ever (here: for a second, then give up).
TEST_F(SharedDirectoryTest, ALockFileNoRunCouldHoldIsRemovedAndTheRunGoesOn) {
  struct Case {
    const char* name;
    bool inWork;   // the sticky current directory; else the news directory
    bool member;   // planted by the member of the board's group; else by the stranger
    bool link;     // a link to the root-only file, not a file
    Hold hold;
    bool news;     // yarchrn-news keep, not yarchrn
    bool removed;  // else the planter may write the news: the run waits
  };
  const Case cases[] = {
      {"a stranger's in the sticky current directory", true, false, false, Hold::None, false, true},
      {"a member's in the news directory", false, true, false, Hold::None, false, true},
      {"a member's, OFD-locked by the member", false, true, false, Hold::Ofd, false, true},
      {"a member's, flocked by the member", false, true, false, Hold::Flock, false, true},
      {"a member's link in the news directory", false, true, true, Hold::None, false, true},
      {"a member's in the news directory, keep", false, true, false, Hold::None, true, true},
      {"a member's, OFD-locked by the member, keep", false, true, false, Hold::Ofd, true, true},
      {"the board's, OFD-locked by the board's user", false, false, false, Hold::Ofd, false, false},
      {"the board's, OFD-locked by the board's user, keep", false, false, false, Hold::Ofd, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    chmod(work_.c_str(), 01777);
    chmod(board_.c_str(), 0775);  // the board's group writes the news directory; the news is the board's alone
    chmod(news_.c_str(), 0644);
    const User planter = c.removed ? (c.member ? users_->member : users_->stranger) : users_->board;
    const fs::path lockFile = (c.inWork ? work_ : board_) / ".yarchrn.lock";
    if (c.link) {
      fs::create_symlink(victim_, lockFile);
    } else {
      WriteBytes(lockFile, "");
    }
    Own(lockFile, planter);
    std::unique_ptr<ChildProcess> holder;
    if (c.hold != Hold::None) holder = HoldAs(planter, lockFile, c.hold);
    const Outcome outcome = c.news ? Run({"-C", "bbs.cfg", "keep", "30"}, {}, {{"YARCHRN_LOCK_WAIT", "1"}}, {},
                                         YARCHRN_NEWS_BINARY)
                                   : Run({"-Cbbs.cfg", "-Fnews.txt"}, {}, {{"YARCHRN_LOCK_WAIT", "1"}});
    if (holder) {
      holder->Signal(SIGKILL);
      holder->Wait();
    }
    ExpectVictimSafe();
    if (!c.removed) {
      EXPECT_EQ(outcome.status, c.news ? 1 : 255) << outcome.err;
      EXPECT_NE(outcome.err.find("another run still stores news in"), std::string::npos) << outcome.err;
      EXPECT_TRUE(FileHolds(news_, kOldNews));
      EXPECT_TRUE(fs::exists(lockFile)) << "the board's lock file was removed";
      continue;
    }
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string note = "removed " + lockFile.string() + (c.link ? ", a symbolic link of " : ", a lock file of ") +
                             planter.name + ": " + planter.name + " may not write the news file";
    EXPECT_NE(outcome.err.find(note), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(lockFile))) << "the planted lock file is still there";
    if (!c.news) {
      EXPECT_NE(ReadBytes(news_).find("Tonight's news"), std::string::npos);
    }
    EXPECT_EQ(Entries(board_), (std::vector<std::string>{"NEWS"}));
  }
}

// Another user holding flock on both directories, which anyone may open,
// holds up nothing.
TEST_F(SharedDirectoryTest, AnotherUsersFlockOfTheDirectoriesDelaysNothing) {
  std::vector<std::unique_ptr<ChildProcess>> holders;
  const User stranger = users_->stranger;
  for (const fs::path& dir : {work_, board_}) {
    holders.push_back(std::make_unique<ChildProcess>(ChildSetup{.body = [stranger, dir] {
      if (setgid(stranger.gid) != 0 || setuid(stranger.uid) != 0) return 1;
      const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || flock(fd, LOCK_EX) != 0) return 1;
      pause();
      return 0;
    }}));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto begin = std::chrono::steady_clock::now();
  const Outcome outcome = Run({"-Cbbs.cfg", "-Fnews.txt"});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_FALSE(outcome.hung);
  EXPECT_EQ(outcome.err, "");
  std::cout << "run beside another user's flock of both directories: " << seconds << " s\n";
}

// The editor never opens for a run that could not install what is typed.
TEST_F(SharedDirectoryTest, RefusalsComeBeforeTheEditorOpens) {
  struct Case {
    const char* name;
    std::function<void()> plant;
    std::string news;  // for -N
    std::string says;
  };
  const Case cases[] = {
      {"a wildcard news name", [] {}, (board_ / "N*").string(), "a wildcard"},
      {"a FIFO as the news file", [&] { mkfifo((board_ / "PIPE").c_str(), 0666); }, (board_ / "PIPE").string(), "FIFO"},
      {"a directory under Nws.Tmp", [&] { fs::create_directory(work_ / "Nws.Tmp"); }, news_.string(), "a directory under"},
      {"the board's link as the lock file", [&] {
         fs::create_symlink(victim_, board_ / ".yarchrn.lock");
         Own(board_ / ".yarchrn.lock", users_->board);
       }, news_.string(), "the lock file is a symbolic link of " + users_->board.name},
      // The stranger's is removed, whichever directory comes first; the
      // board's link is still refused before the editor opens.
      {"a stranger's lock file beside the board's link as the lock file", [&] {
         chmod(work_.c_str(), 01777);
         WriteBytes(work_ / ".yarchrn.lock", "");
         Own(work_ / ".yarchrn.lock", users_->stranger);
         fs::create_symlink(victim_, board_ / ".yarchrn.lock");
         Own(board_ / ".yarchrn.lock", users_->board);
       }, news_.string(), "the lock file is a symbolic link of " + users_->board.name},
      {"the board's link to a root-only file", [&] {
         fs::create_symlink(victim_, board_ / "LINKED");
         Own(board_ / "LINKED", users_->board);
       }, (board_ / "LINKED").string(), "a symbolic link of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant();
    pty::PtySession session(YARCHRN_BINARY, pty::SessionOptions{.args = {"-Cbbs.cfg", "-N" + c.news}, .cwd = work_.string()});
    ASSERT_TRUE(session.WaitForText("Hit any key to return to system"));
    session.Send("x");
    const std::optional<int> status = session.WaitForExit(5000);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 255);
    EXPECT_EQ(session.Output().find("Title"), std::string::npos) << "the editor opened";
    // The report as the screen shows it, its rows joined where they wrapped.
    const auto withoutBlanks = [](std::string text) {
      text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
      return text;
    };
    std::string shown;
    for (int row = 1; row <= session.Rows(); ++row) shown += session.RowText(row);
    EXPECT_NE(withoutBlanks(shown).find(withoutBlanks(c.says)), std::string::npos) << shown;
    EXPECT_TRUE(FileHolds(victim_, kSecret));
    fs::remove_all(work_ / "Nws.Tmp");
    fs::remove(work_ / ".yarchrn.lock");
    fs::remove(board_ / ".yarchrn.lock");
    chmod(work_.c_str(), 0755);
  }
}

// Another user's file whose name is a temporary's in other letters, in the
// sticky current directory: the run makes, reads and removes its own
// temporaries by their exact names, and leaves the other's file as it was;
// as root (which could remove it) and as the board's user (who could not).
TEST_F(SharedDirectoryTest, AnotherUsersFileNamedLikeATemporaryInOtherLettersIsLeftAlone) {
  struct Case {
    const char* name;
    const char* planted;
    bool asBoard;
  };
  const Case cases[] = {
      {"a stranger's NWS2.TMP, root", "NWS2.TMP", false},
      {"a stranger's nws2.tmp, the board's user", "nws2.tmp", true},
      {"a stranger's NWS.TMP, root", "NWS.TMP", false},
      {"a stranger's nws.tmp, the board's user", "nws.tmp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    chmod(work_.c_str(), 01777);
    const fs::path planted = work_ / c.planted;
    WriteBytes(planted, "the stranger's own");
    Own(planted, users_->stranger);
    chmod(planted.c_str(), 0644);
    const Outcome outcome = Run({"-Cbbs.cfg", "-Fnews.txt"}, c.asBoard ? As(users_->board) : std::vector<std::string>{});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(ReadBytes(news_).find("Tonight's news"), std::string::npos);
    EXPECT_NE(ReadBytes(news_).find("Old news of the board"), std::string::npos);
    EXPECT_TRUE(FileHolds(planted, "the stranger's own"));
    struct stat info{};
    ASSERT_EQ(lstat(planted.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, users_->stranger.uid);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    std::vector<std::string> left = {c.planted, "bbs.cfg", "news.txt"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Entries(work_), left);
  }
}

// A stranger's lock file in the sticky current directory keeps the editor
// shut no more: removed before it opens, and what is typed is installed.
TEST_F(SharedDirectoryTest, AStrangersLockFileIsRemovedBeforeTheEditorOpens) {
  chmod(work_.c_str(), 01777);
  WriteBytes(work_ / ".yarchrn.lock", "");
  Own(work_ / ".yarchrn.lock", users_->stranger);
  pty::PtySession session(YARCHRN_BINARY, pty::SessionOptions{.args = {"-Cbbs.cfg"}, .cwd = work_.string()});
  ASSERT_TRUE(session.WaitForText("Title"));
  EXPECT_FALSE(fs::exists(work_ / ".yarchrn.lock"));
  session.WaitForQuiet(100);
  for (const char key : std::string("Spring news\rThe board moves on Friday\x1b")) {
    session.Send(std::string(1, key));
    if (key == '\x1b') session.WaitForQuiet(100);
  }
  ASSERT_TRUE(session.WaitForText("(A)bort, (S)ave, (C)ontinue"));
  session.Send("s\r");
  const std::optional<int> status = session.WaitForExit(10000);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_NE(ReadBytes(news_).find("The board moves on Friday"), std::string::npos);
  EXPECT_EQ(Entries(work_), (std::vector<std::string>{"bbs.cfg", "news.txt"}));
}

}  // namespace
}  // namespace yarchrn::faults
