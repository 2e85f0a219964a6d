// The copy loop on every kind of source and destination it meets: files the
// kernel copies, pipes and /proc files it does not, ranges, and the join's
// Ctrl-Z rule.
#include "platform/files/file_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include "platform/files/file_handle.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

class FileCopyTest : public TempDirTest {
 protected:
  FileHandle Open(const std::string& name, int flags = O_RDONLY) const {
    return FileHandle(open(Path(name).c_str(), flags | O_CLOEXEC, 0600));
  }
  // The bytes of a file, through a pipe whose writer end is handed out
  // (the kernel does not copy from a pipe).
  static FileHandle PipeOf(const std::string& bytes, std::thread* writer) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return FileHandle();
    *writer = std::thread([bytes, fd = ends[1]] {
      (void)!write(fd, bytes.data(), bytes.size());
      close(fd);
    });
    return FileHandle(ends[0]);
  }
  // What a pipe receives from a copy into it, once the copy is done.
  static std::string Drain(int fd) {
    std::string all;
    char piece[65536];
    for (ssize_t n; (n = read(fd, piece, sizeof piece)) > 0;) all.append(piece, static_cast<size_t>(n));
    return all;
  }
};

// More than one of the loop's blocks, with every byte value in it.
std::string Large() {
  std::string bytes;
  for (int i = 0; bytes.size() < 3 * 1024 * 1024 + 17; ++i) bytes += static_cast<char>(i * 7 + i / 251);
  return bytes;
}

TEST_F(FileCopyTest, CopyBytesMovesEveryByteFromAnySource) {
  const std::string large = Large();
  Write("large", large);
  {
    FileHandle from = Open("large"), to = Open("copy", O_RDWR | O_CREAT | O_TRUNC);
    ASSERT_TRUE(CopyBytes(from.Get(), to.Get(), true).Ok());
  }
  EXPECT_EQ(Read("copy"), large) << "file to file";

  std::thread writer;
  {
    FileHandle from = PipeOf(large, &writer), to = Open("piped", O_RDWR | O_CREAT | O_TRUNC);
    ASSERT_TRUE(CopyBytes(from.Get(), to.Get(), false).Ok());
  }
  writer.join();
  EXPECT_EQ(Read("piped"), large) << "a pipe, which the kernel does not copy from";

  {
    FileHandle from(open("/proc/self/status", O_RDONLY | O_CLOEXEC)), to = Open("status", O_RDWR | O_CREAT | O_TRUNC);
    ASSERT_TRUE(CopyBytes(from.Get(), to.Get(), false).Ok());
  }
  EXPECT_NE(Read("status").find("Name:"), std::string::npos) << "a /proc file, whose size says 0";
}

TEST_F(FileCopyTest, CopyRangeTakesExactlyItsBytesOrSaysTheSourceIsShort) {
  const std::string large = Large();
  Write("large", large);
  struct Case {
    const char* name;
    off_t offset, length;
    bool ok;
  } cases[] = {
      {"the middle", 1000, 2 * 1024 * 1024 + 5, true},
      {"up to the end", 5, static_cast<off_t>(large.size()) - 5, true},
      {"nothing", 7, 0, true},
      {"past the end", 10, static_cast<off_t>(large.size()), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileHandle from = Open("large"), to = Open("range", O_RDWR | O_CREAT | O_TRUNC);
    const Problem problem = CopyRange(from.Get(), c.offset, c.length, to.Get());
    EXPECT_EQ(problem.Ok(), c.ok) << problem.message;
    if (c.ok) {
      EXPECT_EQ(Read("range"), large.substr(static_cast<size_t>(c.offset), static_cast<size_t>(c.length)));
    }
    EXPECT_EQ(lseek(from.Get(), 0, SEEK_CUR), 0) << "the source's own position is left alone";
  }
  // Into a pipe (as `show` writes to standard output), read and written.
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  FileHandle reader(ends[0]), from = Open("large");
  std::string got;
  std::thread drain([&] { got = Drain(reader.Get()); });
  EXPECT_TRUE(CopyRange(from.Get(), 3, 100000, ends[1]).Ok());
  close(ends[1]);
  drain.join();
  EXPECT_EQ(got, large.substr(3, 100000));
}

// A converted range sees every byte once, in order, and is told which piece
// is its last, so a character cut off by a piece's end can wait for the rest.
TEST_F(FileCopyTest, AConvertedRangeSeesEachPieceOnceAndItsLast) {
  const std::string large = Large();
  Write("large", large);
  FileHandle from = Open("large"), to = Open("upper", O_RDWR | O_CREAT | O_TRUNC);
  const off_t length = 2 * 1024 * 1024 + 5;
  std::string seen;
  int lasts = 0;
  bool lastWasLast = false;
  const Problem problem = CopyRangeConverted(from.Get(), 1000, length, to.Get(),
                                             [&](std::string_view piece, bool last, std::string& out) {
                                               seen += piece;
                                               lasts += last ? 1 : 0;
                                               lastWasLast = last;
                                               out = "[" + std::to_string(piece.size()) + "]";
                                             });
  ASSERT_TRUE(problem.Ok()) << problem.message;
  EXPECT_EQ(seen, large.substr(1000, static_cast<size_t>(length)));
  EXPECT_EQ(lasts, 1);
  EXPECT_TRUE(lastWasLast);
  EXPECT_EQ(Read("upper").substr(0, 1), "[");
  EXPECT_FALSE(CopyRangeConverted(from.Get(), 10, static_cast<off_t>(large.size()), to.Get(),
                                  [](std::string_view, bool, std::string&) {}).Ok())
      << "a source shorter than the range";
}

TEST_F(FileCopyTest, JoinTextStopsEachSourceAtItsCtrlZAndEndsWithOne) {
  // The old news is larger than the join's window and holds no Ctrl-Z.
  std::string old = Large();
  for (char& byte : old) {
    if (byte == '\x1a') byte = 'z';
  }
  Write("block", "NEW\r\n\x1a" "after the mark");
  Write("old", old);
  std::thread writer;
  {
    FileHandle block = Open("block"), oldNews = Open("old"), piped = PipeOf("piped\x1a" "hidden", &writer);
    FileHandle to = Open("joined", O_RDWR | O_CREAT | O_TRUNC);
    ASSERT_TRUE(JoinText({block.Get(), oldNews.Get(), piped.Get()}, to.Get(), true).Ok());
  }
  writer.join();
  EXPECT_EQ(Read("joined"), "NEW\r\n" + old + "piped\x1a");
}

// The caller hears of a long copy or join as it goes on (at every block or
// window, to keep its screen current), and the bytes are as without it.
TEST_F(FileCopyTest, ALongCopyOrJoinTellsTheCallerAsItGoes) {
  const std::string large = Large();  // over three blocks, and over one window
  std::string unmarked = large;
  for (char& byte : unmarked) {
    if (byte == '\x1a') byte = 'z';
  }
  Write("unmarked", unmarked);
  struct Case {
    const char* name;
    std::function<Problem(int to, const CopyProgress& working)> copy;
    std::string copied;
  };
  std::thread writer;
  const std::vector<Case> cases = {
      {"a copy from a pipe",
       [&](int to, const CopyProgress& working) {
         const FileHandle piped = PipeOf(large, &writer);
         return CopyBytes(piped.Get(), to, false, working);
       },
       large},
      {"a join", [&](int to, const CopyProgress& working) { return JoinText({Open("unmarked").Get()}, to, false, working); },
       unmarked + "\x1a"},
  };
  for (const Case& c : cases) {
    int told = 0;
    {
      const FileHandle to = Open("copy", O_RDWR | O_CREAT | O_TRUNC);
      EXPECT_TRUE(c.copy(to.Get(), [&told] { ++told; }).Ok()) << c.name;
    }
    if (writer.joinable()) writer.join();
    EXPECT_GE(told, 2) << c.name;
    EXPECT_EQ(Read("copy"), c.copied) << c.name;
  }
}

}  // namespace
}  // namespace yarchrn
