// The one replacement under the lock on real files: a file replaced with
// one source byte for byte or several joined in text mode, what it keeps,
// failures; the run's temporaries; the command line's limit.
#include "platform/files/locked_update.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/command_step.h"
#include "platform/run/fatal.h"
#include "platform/files/file_copy.h"
#include "platform/files/names.h"
#include "support/temp_dir.h"
#include "support/throwaway_users.h"

namespace yarchrn {
namespace {

using namespace std::string_literals;

class LockedUpdateTest : public TempDirTest {
 protected:
  // The destination replaced under the lock with the sources: one byte for
  // byte, more joined in text mode, as the install's copy and join.
  Problem Copy(std::vector<Text> sources, const Text& destination) {
    if (sources.empty()) return {"Bad file name"};
    std::vector<ReadFile> opened;
    std::vector<int> fds;
    for (const Text& source : sources) {
      opened.push_back(OpenToRead(ResolveName(source).value_or(source)));
      if (!opened.back().Ok()) return opened.back().problem;
      fds.push_back(opened.back().fd.Get());
    }
    LockedUpdate update(UpdatePolicy{.targets = {{.name = destination, .what = "the output"}}, .waitSeconds = 0});
    const HoldResult held = update.Hold();
    if (!held.Held()) return held.problem;
    return update.Commit(0, [&fds](int fd) { return fds.size() == 1 ? CopyBytes(fds[0], fd, true) : JoinText({fds.begin(), fds.end()}, fd, true); });
  }
  // A copy into a temporary of the run, as the install saves the old news.
  Problem ScratchCopy(const Text& source, const Text& name) {
    const ReadFile from = OpenToRead(Path(source));
    int kept = -1;
    const Problem problem =
        ReplaceScratch(AT_FDCWD, Path(name), Path(name), [&from](int fd) { return CopyBytes(from.fd.Get(), fd, false); }, &kept);
    if (kept >= 0) close(kept);
    return problem;
  }
  mode_t Mode(const std::string& name) const {
    struct stat info{};
    stat(Path(name).c_str(), &info);
    return info.st_mode & 07777;
  }
};

TEST_F(LockedUpdateTest, CopyWithOneSourceIsByteForByte) {
  for (const std::string& bytes : {""s, "old\x1Anews\0\r\n"s, std::string(3000000, '\x1A')}) {
    Write("NEWS.TXT", bytes);
    const Problem status = Copy({"news.txt"}, "Nws.Tmp");
    EXPECT_TRUE(status.Ok()) << status.message;
    EXPECT_EQ(Read("Nws.Tmp"), bytes);
  }
  EXPECT_EQ(Listing(), "NEWS.TXT Nws.Tmp ");
}

TEST_F(LockedUpdateTest, JoinTakesEachSourceUpToItsCtrlZThenAddsOne) {
  struct Case {
    std::string first, second, joined;
  };
  const std::vector<Case> cases = {
      {"new", "old", "newold\x1A"},
      {"new", "old\x1A", "newold\x1A"},
      {"new", "ol\x1A" "d\x1A", "newol\x1A"},
      {"ne\x1Aw", "old", "neold\x1A"},
      {"", "", "\x1A"},
      {"\x1A", "old", "old\x1A"},
      {"new\r\n\0"s, "", "new\r\n\0\x1A"s},
      {std::string(2500000, 'n'), std::string(1500000, 'o') + "\x1Atail",
       std::string(2500000, 'n') + std::string(1500000, 'o') + "\x1A"},
  };
  for (const Case& c : cases) {
    Write("Nws2.Tmp", c.first);
    Write("Nws.Tmp", c.second);
    Write("NEWS", "previous");
    const Problem status = Copy({"Nws2.Tmp", "Nws.Tmp"}, "NEWS");
    EXPECT_TRUE(status.Ok()) << status.message;
    EXPECT_EQ(Read("NEWS"), c.joined);
    EXPECT_EQ(Read("Nws2.Tmp"), c.first);  // the sources are left alone
  }
  EXPECT_EQ(Listing(), "NEWS Nws.Tmp Nws2.Tmp ");
}

// The join looks for the mark in windows of a few megabytes and lets the
// kernel copy the bytes before it: a mark on either side of a window's edge,
// at the very start or the last byte of a large file, or none, must cut the
// old news exactly where reading it whole would.
TEST_F(LockedUpdateTest, JoinCutsLargeOldNewsAtItsFirstCtrlZWhereverItStands) {
  constexpr size_t kLarge = 7 * 1024 * 1024 + 333;
  constexpr size_t kMiB = 1024 * 1024;
  struct Case {
    const char* where;
    std::vector<size_t> marks;  // positions of Ctrl-Z in the old news
  };
  const std::vector<Case> cases = {
      {"none", {}},
      {"first byte", {0}},
      {"last byte", {kLarge - 1}},
      {"middle", {kLarge / 2, kLarge / 2 + 10}},
      {"last byte of a window", {2 * kMiB - 1}},
      {"first byte of the next window", {2 * kMiB}},
      {"later window, earlier marks after it", {4 * kMiB + 17, 6 * kMiB}},
  };
  std::string old(kLarge, 'o');
  for (size_t i = 0; i < old.size(); i += 79) old[i] = static_cast<char>('A' + i % 26);
  const std::string block = "@X0FNew block" + std::string(5000, 'n');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    std::string bytes = old;
    for (const size_t at : c.marks) bytes[at] = '\x1A';
    Write("Nws2.Tmp", block);
    Write("Nws.Tmp", bytes);
    const Problem status = Copy({"Nws2.Tmp", "Nws.Tmp"}, "NEWS");
    EXPECT_TRUE(status.Ok()) << status.message;
    const std::string expected = block + bytes.substr(0, bytes.find('\x1A')) + "\x1A";
    const std::string joined = Read("NEWS");
    EXPECT_EQ(joined.size(), expected.size());
    EXPECT_TRUE(joined == expected);  // not printed: megabytes
  }
}

// Old news cut short while it is joined (another program truncating it):
// the mapped window under the scan loses its pages, which raises SIGBUS.
// That is a failed read, never the end of the program: the run reports it
// and the news file keeps its old bytes, or the join finished first.
TEST_F(LockedUpdateTest, OldNewsTruncatedDuringTheJoinFailsAsAReadDoesOrJoinsWhatWasThere) {
  const std::string old(48 * 1024 * 1024, 'o');
  for (const int delayMs : {0, 2, 10, 40}) {
    SCOPED_TRACE(delayMs);
    Write("Nws2.Tmp", "block");
    Write("Nws.Tmp", old);
    Write("NEWS", "previous");
    std::thread cutter([this, delayMs] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      truncate(Path("Nws.Tmp").c_str(), 4096);
    });
    const Problem status = Copy({"Nws2.Tmp", "Nws.Tmp"}, "NEWS");
    cutter.join();
    const std::string now = Read("NEWS");
    if (status.Ok()) {
      ASSERT_GE(now.size(), 6u);
      EXPECT_EQ(now.substr(0, 5), "block");
      EXPECT_EQ(now.back(), '\x1A');
      EXPECT_EQ(now.find_first_not_of('o', 5), now.size() - 1) << "not the old news as it stood";
    } else {
      EXPECT_EQ(status.message, "Device I/O error");
      EXPECT_EQ(now, "previous");
    }
  }
  EXPECT_EQ(Listing(), "NEWS Nws.Tmp Nws2.Tmp ");
}

// A copy into a temporary of the run replaces whatever stands under its name
// and never writes through it: a link left there, to a file or to nowhere,
// is gone afterwards and its target is as it was.
TEST_F(LockedUpdateTest, AScratchCopyReplacesALinkUnderItsNameWithoutFollowingIt) {
  // What the planted link points at: a file, nothing, the test's own output.
  for (const char* target : {"victim/dotfile", "victim/missing", "/proc/self/fd/1"}) {
    SCOPED_TRACE(target);
    Clear();
    std::filesystem::create_directory(Path("victim"));
    Write("victim/dotfile", "secret");
    Write("NEWS", "old\x1Anews");
    std::filesystem::create_symlink(target, Path("Nws.Tmp"));
    const Problem status = ScratchCopy("NEWS", "Nws.Tmp");
    EXPECT_TRUE(status.Ok()) << status.message;
    EXPECT_FALSE(std::filesystem::is_symlink(Path("Nws.Tmp")));
    EXPECT_EQ(Read("Nws.Tmp"), "old\x1Anews");
    EXPECT_EQ(Read("victim/dotfile"), "secret");
    EXPECT_FALSE(std::filesystem::exists(Path("victim/missing")));
    EXPECT_EQ(Listing(), "NEWS Nws.Tmp victim ");
  }
}

TEST_F(LockedUpdateTest, AScratchCopyOntoADirectoryIsRefusedAndNamesIt) {
  Write("NEWS", "old");
  std::filesystem::create_directories(Path("Nws.Tmp/inside"));
  {
    const Problem problem = ScratchCopy("NEWS", "Nws.Tmp");
    EXPECT_EQ(problem.message, "Path/File access error");
    EXPECT_NE(problem.file.find("/Nws.Tmp is a directory"), std::string::npos) << problem.file;
  }
  EXPECT_TRUE(std::filesystem::is_directory(Path("Nws.Tmp/inside")));
  EXPECT_EQ(Read("NEWS"), "old");
  EXPECT_EQ(Listing(), "NEWS Nws.Tmp ");
}

TEST_F(LockedUpdateTest, ReplacementKeepsPermissionsAndLeavesNoTemporaryFile) {
  Write("Nws2.Tmp", "new block");
  Write("News.Txt", "old news");
  chmod(Path("News.Txt").c_str(), 0640);
  ino_t before = 0;
  {
    struct stat info{};
    stat(Path("News.Txt").c_str(), &info);
    before = info.st_ino;
  }
  const Problem status = Copy({"NWS2.TMP"}, "NEWS.TXT");
  EXPECT_TRUE(status.Ok()) << status.message;
  EXPECT_EQ(Read("News.Txt"), "new block");
  EXPECT_EQ(Mode("News.Txt"), 0640u);
  struct stat info{};
  stat(Path("News.Txt").c_str(), &info);
  EXPECT_NE(info.st_ino, before);  // a new file renamed over the old one
  EXPECT_EQ(Listing(), "News.Txt Nws2.Tmp ");
}

TEST_F(LockedUpdateTest, ANewDestinationFollowsTheUmask) {
  Write("a", "x");
  const mode_t old = umask(027);
  const Problem status = Copy({"a"}, "Fresh.Txt");
  umask(old);
  EXPECT_TRUE(status.Ok());
  EXPECT_EQ(Mode("Fresh.Txt"), 0640u);
}

TEST_F(LockedUpdateTest, AReadOnlyDestinationIsNotReplaced) {
  Write("a", "new");
  Write("NEWS", "old");
  chmod(Path("NEWS").c_str(), 0444);
  const Problem status = Copy({"a"}, "NEWS");
  EXPECT_FALSE(status.Ok());
  EXPECT_EQ(status.message, "Path/File access error");
  EXPECT_EQ(Read("NEWS"), "old");
  EXPECT_EQ(Listing(), "NEWS a ");
}

TEST_F(LockedUpdateTest, ASymbolicLinkDestinationStaysALink) {
  std::filesystem::create_directory(Path("Board"));
  Write("Board/news.txt", "old");
  chmod(Path("Board/news.txt").c_str(), 0604);
  std::filesystem::create_symlink("Board/news.txt", Path("NEWS"));
  Write("a", "new");
  Write("b", "older");
  const Problem status = Copy({"a", "b"}, "news");
  EXPECT_TRUE(status.Ok()) << status.message;
  EXPECT_TRUE(std::filesystem::is_symlink(Path("NEWS")));
  EXPECT_EQ(Read("Board/news.txt"), "newolder\x1A");
  EXPECT_EQ(Mode("Board/news.txt"), 0604u);
  EXPECT_EQ(Listing(), "Board NEWS a b ");
  EXPECT_EQ(std::filesystem::directory_iterator(Path("Board"))->path().filename(), "news.txt");
}

TEST_F(LockedUpdateTest, FailuresLeaveTheDestinationAsItWas) {
  Write("a", "new");
  Write("NEWS", "old");
  std::filesystem::create_directory(Path("Dir"));
  struct Case {
    std::vector<Text> sources;
    Text destination;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"missing"}, "NEWS", "File not found"},
      {{"a", "missing"}, "NEWS", "File not found"},
      {{"nodir\\a"}, "NEWS", "Path not found"},
      {{"Dir"}, "NEWS", "Path/File access error"},
      {{"a"}, "DIR", "Path/File access error"},  // a directory where the file must go
      {{"a"}, "nodir\\NEWS", "Path not found"},
      {{"a"}, "", "Bad file name"},
      {{}, "NEWS", "Bad file name"},
  };
  for (const Case& c : cases) {
    const Problem status = Copy(c.sources, c.destination);
    EXPECT_FALSE(status.Ok()) << c.destination;
    EXPECT_EQ(status.message, c.message) << c.destination;
    EXPECT_EQ(Read("NEWS"), "old");
  }
  EXPECT_EQ(Listing(), "Dir NEWS a ");
}

// A fill that fails part way: its problem comes back, naming the file, and
// the old file stays under the name with nothing left beside it; the same
// for a temporary of the run.
TEST_F(LockedUpdateTest, AFailedFillReturnsItsProblemAndLeavesTheOldFile) {
  const FillFile failing = [](int fd) {
    (void)!write(fd, "half", 4);
    return Problem{"Disk full"};
  };
  struct Case {
    const char* name;
    std::function<Problem()> replace;
  };
  const std::vector<Case> cases = {
      {"NEWS",
       [&failing] {
         LockedUpdate update(UpdatePolicy{.targets = {{.name = "NEWS"}}, .waitSeconds = 0});
         if (const HoldResult held = update.Hold(); !held.Held()) return held.problem;
         return update.Commit(0, failing);
       }},
      {"Nws.Tmp",
       [this, &failing] {
         int kept = -1;
         return ReplaceScratch(AT_FDCWD, Path("Nws.Tmp"), Path("Nws.Tmp"), failing, &kept);
       }},
  };
  for (const Case& c : cases) {
    Clear();
    Write(c.name, "old");
    const Problem problem = c.replace();
    EXPECT_EQ(problem.message, "Disk full") << c.name;
    if (c.name == std::string("NEWS")) {
      EXPECT_EQ(problem.file, Path("NEWS"));
    }
    EXPECT_EQ(Read(c.name), "old") << c.name;
    EXPECT_EQ(Listing(), std::string(c.name) + " ") << c.name;
  }
}

// Root may write any directory: as root, a throw-away user tries.
TEST_F(LockedUpdateTest, ADirectoryThatRefusesTheTemporaryFile) {
  std::filesystem::create_directory(Path("Locked"));
  Write("Locked/NEWS", "old");
  Write("a", "new");
  chmod(Path("Locked").c_str(), 0555);
  const std::optional<std::string> message = WithoutRoot(dir_, [this] {
    const Problem status = Copy({"a"}, "LOCKED\\NEWS");
    return status.Ok() ? std::string("copied") : status.message;
  });
  if (!message) GTEST_SKIP() << "as root, needs useradd to make a throw-away user";
  EXPECT_EQ(*message, "Path/File access error");
  EXPECT_EQ(Read("Locked/NEWS"), "old");
}

// The run's temporaries go by their exact names, a link itself and never
// a directory, and one of the run's own only while it is still that file.
TEST_F(LockedUpdateTest, ATemporaryIsRemovedByItsExactNameOnly) {
  Write("Nws.Tmp", "x");
  Write("ro", "x");
  chmod(Path("ro").c_str(), 0444);
  EXPECT_FALSE(RemoveScratch(AT_FDCWD, Path("NWS.TMP")));  // another letter case is another file
  EXPECT_TRUE(RemoveScratch(AT_FDCWD, Path("Nws.Tmp")));
  EXPECT_FALSE(Exists("Nws.Tmp"));
  EXPECT_FALSE(RemoveScratch(AT_FDCWD, Path("Nws.Tmp")));
  std::filesystem::create_directory(Path("Dir"));
  EXPECT_FALSE(RemoveScratch(AT_FDCWD, Path("Dir")));
  std::filesystem::create_symlink("ro", Path("link"));
  EXPECT_TRUE(RemoveScratch(AT_FDCWD, Path("link")));
  const int own = open(Path("ro").c_str(), O_RDONLY | O_CLOEXEC);
  Write("other", "y");
  EXPECT_FALSE(RemoveScratch(AT_FDCWD, Path("other"), own));
  EXPECT_TRUE(RemoveScratch(AT_FDCWD, Path("ro"), own));
  close(own);
  EXPECT_EQ(Listing(), "Dir other ");
}

// The caller's screen before and after the step; a text over the limit
// is refused before anything is shown or done.
TEST_F(LockedUpdateTest, TheTextMayHave124CharactersAndNoMore) {
  const Text fits = "copy a " + Text(117, 'N');
  ASSERT_EQ(fits.size(), 124u);
  std::string done;
  const auto step = [&done] {
    done += "step ";
    return Problem{"Disk full"};
  };
  const StepScreen screen{.before = [&done] { done += "before "; }, .after = [&done] { done += "after "; }};
  EXPECT_EQ(CommandStep(fits, step, screen).message, "Disk full");  // what the step returned
  EXPECT_EQ(done, "before step after ");
  EXPECT_EQ(CommandStep(fits + " ", step, screen).message, "Illegal function call");
  EXPECT_EQ(done, "before step after ");
}

TEST_F(LockedUpdateTest, ANameIsOnlyAName) {
  Write("a", "x");
  for (const Text& name : {"news;touch X"s, "$(touch Y)"s, "a b"s, "`touch Z`"s, "-rf"s}) {
    const Problem status = Copy({"a"}, name);
    EXPECT_TRUE(status.Ok()) << name;
    EXPECT_EQ(Read(name), "x") << name;
    EXPECT_TRUE(RemoveScratch(AT_FDCWD, Path(name))) << name;
  }
  EXPECT_EQ(Listing(), "a ");
}

}  // namespace
}  // namespace yarchrn
