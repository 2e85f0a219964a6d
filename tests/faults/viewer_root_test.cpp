// The viewer run as root, as the nightly export for the board's web site
// runs it, on what the board's user may put under the name it shows: a
// FIFO held open with nothing written is refused at once, a device gives
// no more than the bound, and root's own FIFO and standard input are read.
// Each run ends before the harness's time is up, or counts as hung.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/files/text_stream.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/throwaway_users.h"

namespace yarchrn::faults {
namespace {

const std::string kNews = "@X0FTonight's news\r\n";

// The three ways the viewer writes what it shows; the export's file is out
// in the directory given.
struct Mode {
  const char* name;
  std::vector<std::string> options;
  bool exports;
};

std::vector<Mode> Modes(const fs::path& out) {
  return {{"a web page", {"--html"}, false},
          {"an export to a file", {"--to", "ansi", "--output", out.string()}, true},
          {"the rows to a pipe", {}, false}};
}

// Whether the process has the file open.
bool HasOpen(pid_t pid, const fs::path& file) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (fs::read_symlink(entry.path(), error) == file) return true;
  }
  return false;
}

class ViewerRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNoThrowawayUsers(&users_, "the FIFO's writer runs as another user"); !why.empty()) {
      GTEST_SKIP() << why;
    }
    root_ = MakeTempDir("viewer");
    chmod(root_.c_str(), 0755);
    board_ = root_ / "board";  // the board's user's own directory
    fs::create_directory(board_);
    Own(board_, users_->board);
    out_ = board_ / "page.ans";
  }
  void TearDown() override {
    if (!root_.empty()) RemoveTempDir(root_);
    fs::remove(root_.string() + ".err");
  }

  Launch ViewLaunch(const std::vector<std::string>& options, const fs::path& file,
                    const std::vector<std::string>& asUser = {}) const {
    Launch launch;
    launch.program = YARCHRN_VIEW_BINARY;
    launch.dir = root_;
    launch.args = options;
    launch.args.push_back(file.string());
    launch.asUser = asUser;
    // faketime keeps its clock in memory that only its first user may open.
    if (!asUser.empty()) launch.env.emplace_back("LD_PRELOAD", "");
    launch.errFile = root_.string() + ".err";
    launch.timeoutSeconds = 30;
    return launch;
  }

  Users* users_ = nullptr;
  fs::path root_, board_, out_;
};

// A writer of the FIFO that opens it and writes nothing, as long as it
// lives; started as the user, and back once the FIFO is open.
class SilentWriter {
 public:
  SilentWriter(const fs::path& fifo, const User& user) {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe");
    process_.emplace(ChildSetup{.body = [fifo, user, ready] {
      close(ready[0]);
      // O_RDWR: open at once, with no reader.
      if (setgid(user.gid) != 0 || setuid(user.uid) != 0 || open(fifo.c_str(), O_RDWR) < 0) return 1;
      if (write(ready[1], "!", 1) != 1) return 1;
      pause();
      return 0;
    }});
    close(ready[1]);
    char byte = 0;
    opened_ = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~SilentWriter() { process_->Signal(SIGKILL); }
  bool Opened() const { return opened_; }

 private:
  std::optional<ChildProcess> process_;
  bool opened_ = false;
};

// A FIFO that the board's user may write, or that stands in the board's
// directory, could hold a root run for ever: refused before anything is
// written, naming the FIFO.
TEST_F(ViewerRootTest, AFifoAnotherUserHoldsOpenIsRefusedAtOnce) {
  struct Place {
    const char* name;
    fs::path fifo;
    mode_t mode;
    bool boards;  // the board's user's own; else root's
  };
  const Place places[] = {
      {"the board's FIFO in its own directory", board_ / "NEWS", 0600, true},
      {"root's FIFO that anyone may write, in root's directory", root_ / "NEWS", 0666, false},
  };
  for (const Place& place : places) {
    ASSERT_EQ(mkfifo(place.fifo.c_str(), place.mode), 0);
    chmod(place.fifo.c_str(), place.mode);
    if (place.boards) Own(place.fifo, users_->board);
    const SilentWriter writer(place.fifo, users_->board);
    ASSERT_TRUE(writer.Opened()) << place.name;
    for (const Mode& mode : Modes(out_)) {
      SCOPED_TRACE(std::string(place.name) + ", " + mode.name);
      const Outcome outcome = RunProgram(ViewLaunch(mode.options, place.fifo));
      ASSERT_FALSE(outcome.hung) << "held up by the FIFO";
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.err, "yarchrn-view: cannot open " + place.fifo.string() + ": " + place.fifo.string() +
                                 " is a FIFO that another user may hold open without writing: a run as root reads "
                                 "none; run the viewer as the user who writes to it\n");
      EXPECT_FALSE(fs::exists(out_));
    }
  }
}

// Root's own FIFO, in root's own directory, is read as the install reads
// one: what is written to it, or nothing at once when nothing writes; so
// is the board's own FIFO by the board's user.
TEST_F(ViewerRootTest, AFifoOnlyItsReaderMayWriteIsRead) {
  struct Case {
    const char* name;
    bool fed;
    bool asBoard;
  };
  const Case cases[] = {
      {"root's FIFO, fed by root", true, false},
      {"root's FIFO, nothing writing", false, false},
      {"the board's FIFO as the board's user, nothing writing", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path fifo = (c.asBoard ? board_ : root_) / "NEWS";
    fs::remove(fifo);
    fs::remove(out_);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    if (c.asBoard) Own(fifo, users_->board);
    // Held open for writing from before the viewer starts until it has
    // opened the FIFO too, so that it reads the text and then the end.
    int held = -1;
    if (c.fed) {
      held = open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // the viewer holds no copy
      ASSERT_GE(held, 0);
      ASSERT_EQ(write(held, kNews.data(), kNews.size()), static_cast<ssize_t>(kNews.size()));
    }
    Child viewer(ViewLaunch({"--to", "plain", "--output", out_.string()}, fifo, c.asBoard ? As(users_->board)
                                                                                            : std::vector<std::string>{}));
    if (c.fed) {
      while (!viewer.WaitFor(0.01) && !HasOpen(viewer.Pid(), fifo)) {
      }
      close(held);
    }
    const Outcome outcome = viewer.Wait();
    ASSERT_FALSE(outcome.hung) << "held up by the FIFO";
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadBytes(out_), c.fed ? "Tonight's news\r\n" : "");
  }
}

// /dev/zero named directly never ends by itself: every run stops at the
// bound, with a message, as root and as the board's user.
TEST_F(ViewerRootTest, DevZeroEndsAtTheBound) {
  const std::string bound = "yarchrn-view: cannot read /dev/zero: it gives more than " +
                            std::to_string(kStreamBytes) +
                            " bytes (4 MiB), the most read from anything but a file or standard input\n";
  for (const bool asBoard : {false, true}) {
    for (const Mode& mode : Modes(out_)) {
      SCOPED_TRACE(std::string(asBoard ? "as the board's user, " : "as root, ") + mode.name);
      const Outcome outcome =
          RunProgram(ViewLaunch(mode.options, "/dev/zero", asBoard ? As(users_->board) : std::vector<std::string>{}));
      ASSERT_FALSE(outcome.hung) << "still reading /dev/zero";
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.err, bound);
      EXPECT_FALSE(fs::exists(out_));
    }
  }
}

// Standard input is read as it comes, by any of its names, and however
// long a pipe runs: the job's own choice.
TEST_F(ViewerRootTest, StandardInputIsReadWhole) {
  const fs::path news = root_ / "NEWS";
  WriteBytes(news, kNews);
  const std::string view = std::string(YARCHRN_VIEW_BINARY) + " --to plain --output " + out_.string() + " ";
  const size_t lines = kStreamBytes / 5 + 1000;  // more than the bound, in lines of "news\n"
  const std::string longPipe = "yes news | head -n " + std::to_string(lines) + " | ";
  struct Case {
    std::string command;
    size_t size;
  };
  const Case cases[] = {
      {view + "- < " + news.string(), 16},
      {view + "/dev/stdin < " + news.string(), 16},
      {"cat " + news.string() + " | " + view + "/dev/fd/0", 16},
      {longPipe + view + "/dev/stdin", lines * 6},  // each line ends in CR LF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    fs::remove(out_);
    const int status = std::system(c.command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(fs::file_size(out_), c.size);
  }
}

}  // namespace
}  // namespace yarchrn::faults
