// Streams as -F takes them: recognised by their names, read from the
// descriptor, stopped at the 500th line, a Ctrl-Z or the bound.
#include "platform/files/text_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace yarchrn {
namespace {

// A pipe whose other end a thread feeds with the bytes, then closes.
class FedPipe {
 public:
  explicit FedPipe(std::string bytes) {
    // A reader that stops early leaves the writer's last write refused,
    // not the test killed.
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe");
    read_ = ends[0];
    writer_ = std::thread([fd = ends[1], bytes = std::move(bytes)] {
      for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0) break;  // the reader has stopped reading
        at += static_cast<size_t>(n);
      }
      close(fd);
    });
  }
  ~FedPipe() {
    if (read_ >= 0) close(read_);
    writer_.join();
  }
  std::string Name() const { return "/dev/fd/" + std::to_string(read_); }
  int fd() const { return read_; }

 private:
  int read_ = -1;
  std::thread writer_;
};

std::string Lines(int count) {
  std::string text;
  for (int j = 1; j <= count; ++j) text += "line " + std::to_string(j) + "\r\n";
  return text;
}

TEST(TextStream, NamesOfDescriptorsAreStreamsAndFilesAreNot) {
  TempDir dir("stream");
  const std::string file = (dir.Path() / "news.txt").string();
  { std::ofstream(file) << "text\n"; }
  EXPECT_FALSE(OpenTextStream(file).has_value());
  EXPECT_FALSE(OpenTextStream((dir.Path() / "none").string()).has_value());
  EXPECT_FALSE(OpenTextStream("/dev/fd/x").has_value());
  EXPECT_FALSE(OpenTextStream("/dev/fd/").has_value());
  const std::optional<TextStream> closed = OpenTextStream("/dev/fd/987");
  ASSERT_TRUE(closed.has_value());
  EXPECT_EQ(closed->refusal, "the program was started without descriptor 987 (a pipe or <(command) gives one)");
}

TEST(TextStream, ReadsUpToTheEndTheCtrlZTheLastLineOrTheBound) {
  const struct {
    const char* name;
    std::string bytes;
    std::string kept;
    bool rest;
  } cases[] = {
      {"to its end", "a\r\nb", "a\r\nb", false},
      {"to a Ctrl-Z", "a\r\n\x1A" "after", "a\r\n", false},
      {"500 lines exactly", Lines(500), Lines(500), false},
      {"500 lines and a partner", Lines(499) + "last\n\r", Lines(499) + "last\n\r", false},
      {"the 501st line is left", Lines(500) + "more", Lines(500), true},
      {"an empty 501st line too", Lines(500) + "\r\n", Lines(500), true},
      {"LF lines", std::string(600, '\n'), std::string(500, '\n'), true},
      {"NULs are bytes", std::string(3, '\0'), std::string(3, '\0'), false},
  };
  for (const auto& c : cases) {
    FedPipe pipe(c.bytes);
    const std::optional<TextStream> stream = OpenTextStream(pipe.Name());
    ASSERT_TRUE(stream.has_value()) << c.name;
    EXPECT_EQ(stream->refusal, "") << c.name;
    const StreamText text = ReadTextStream(*stream, 500);
    EXPECT_EQ(text.bytes, c.kept) << c.name;
    EXPECT_EQ(text.rest, c.rest) << c.name;
  }
  // A stream without end stops at the bound.
  FedPipe endless(std::string(kStreamBytes + 100000, 'y'));
  const StreamText bounded = ReadTextStream(*OpenTextStream("/proc/self/fd/" + std::to_string(endless.fd())), 500);
  EXPECT_EQ(bounded.bytes.size(), kStreamBytes);
  EXPECT_TRUE(bounded.rest);
}

TEST(TextStream, AFifoNamedIsOpenedWithoutWaitingForAWriter) {
  TempDir dir("stream");
  const std::string fifo = (dir.Path() / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::optional<TextStream> alone = OpenTextStream(fifo);
  ASSERT_TRUE(alone.has_value());
  EXPECT_TRUE(alone->owned);
  EXPECT_EQ(ReadTextStream(*alone, 500).bytes, "");  // nobody writes: it ends at once

  std::thread writer([&] {
    const int fd = open(fifo.c_str(), O_WRONLY);
    const std::string text = "from a fifo\r\n";
    if (fd >= 0 && write(fd, text.data(), text.size()) > 0) close(fd);
  });
  // The writer holds the open until a reader comes; this reader waits for it.
  std::optional<TextStream> fed;
  const int reader = open(fifo.c_str(), O_RDONLY);
  fed = OpenTextStream(fifo);
  close(reader);
  writer.join();
  ASSERT_TRUE(fed.has_value());
  EXPECT_EQ(ReadTextStream(*fed, 500).bytes, "from a fifo\r\n");
}

TEST(TextStream, ADeviceIsReadToTheBound) {
  const std::optional<TextStream> zero = OpenTextStream("/dev/zero");
  ASSERT_TRUE(zero.has_value());
  const StreamText text = ReadTextStream(*zero, 500);
  EXPECT_EQ(text.bytes, std::string(kStreamBytes, '\0'));
  EXPECT_TRUE(text.rest);
}

TEST(TextStream, ADeviceOnlyAsNamedNeverThroughALink) {
  TempDir dir("stream");
  const std::filesystem::path link = dir.Path() / "news.txt";
  std::filesystem::create_symlink("/dev/zero", link);
  EXPECT_FALSE(OpenTextStream(link.string()).has_value());
  // A FIFO through a link is still one.
  const std::filesystem::path fifo = dir.Path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(fifo, dir.Path() / "to-fifo");
  const std::optional<TextStream> linked = OpenTextStream((dir.Path() / "to-fifo").string());
  ASSERT_TRUE(linked.has_value());
  EXPECT_EQ(ReadTextStream(*linked, 500).bytes, "");
}

TEST(TextStream, ATerminalIsRefused) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const int savedInput = dup(STDIN_FILENO);
  ASSERT_EQ(dup2(slave, STDIN_FILENO), STDIN_FILENO);
  const std::optional<TextStream> dash = OpenTextStream("-");
  const std::optional<TextStream> other = OpenTextStream("/dev/fd/" + std::to_string(slave));
  dup2(savedInput, STDIN_FILENO);
  close(savedInput);
  ASSERT_TRUE(dash.has_value() && other.has_value());
  EXPECT_EQ(dash->refusal, "standard input is a terminal: pipe the text in (fortune | yarchrn -Cbbs.cfg -F-)");
  EXPECT_EQ(other->refusal, "descriptor " + std::to_string(slave) + " is a terminal: pipe the text in");
  close(slave);
  close(master);
}

}  // namespace
}  // namespace yarchrn
