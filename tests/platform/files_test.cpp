// File channels on files of the test's own: the line and number rules,
// exact writes, misuse, failures, names, and the interpreter's Del.
#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/run/fatal.h"
#include "platform/codes/text.h"
#include "support/small_file_systems.h"
#include "support/temp_dir.h"
#include "support/throwaway_users.h"

namespace yarchrn {
namespace {

using namespace std::string_literals;

// The message and place of the fatal error a call raises, "returned" when
// it raises none.
std::string FatalOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const FatalError& error) {
    return error.Message() + " @" + error.Where();
  }
  return "returned";
}

class FilesTest : public TempDirTest {
 protected:
  Files files_;
};

TEST_F(FilesTest, ReadLineRules) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Text> lines;  // then the file is at its end
  };
  const std::vector<Case> cases = {
      {"CR LF lines, last without an end", "ab\r\ncd", {"ab", "cd"}},
      {"LF alone ends a line", "ab\ncd\r\n", {"ab", "cd"}},
      {"LF-only file", "a\nb\nc\n", {"a", "b", "c"}},
      {"LF LF is an empty line", "a\n\nb", {"a", "", "b"}},
      {"mixed line ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"LF CR is one line end", "a\n\rb\n\r", {"a", "b"}},
      {"CR LF CR: the pair, then CR alone", "a\r\n\rb", {"a", "", "b"}},
      {"LF CR LF: the pair, then LF alone", "a\n\r\nb", {"a", "", "b"}},
      {"NUL is dropped", "a\0b\r"s, {"ab"}},
      {"NUL only", "\0\0\r"s, {""}},
      {"CR alone ends a line", "a\rb\r", {"a", "b"}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"CR CR", "\r\r", {"", ""}},
      {"Ctrl-Z ends the file", "ab\x1A" "cd\r\n", {"ab"}},
      {"Ctrl-Z after a line end", "ab\r\n\x1A", {"ab"}},
      {"first byte Ctrl-Z", "\x1A" "ab", {}},
      {"empty file", "", {}},
      {"high bytes pass through", "\xDA\xC4\xBF\r\n", {"\xDA\xC4\xBF"}},
  };
  for (const Case& c : cases) {
    Write("in.txt", c.bytes);
    files_.OpenInput("in.txt", 1);
    for (const Text& line : c.lines) {
      ASSERT_FALSE(files_.EndOfFile(1)) << c.name;
      EXPECT_EQ(files_.ReadLine(1), line) << c.name;
    }
    EXPECT_TRUE(files_.EndOfFile(1)) << c.name;
    EXPECT_EQ(FatalOf([&] { files_.ReadLine(1); }), "Input past end of file @ReadLine") << c.name;
    EXPECT_TRUE(files_.EndOfFile(1)) << c.name;  // the Ctrl-Z stays unread
    files_.CloseFile(1);
  }
}

// A line keeps at most kLongestLine bytes, so memory stays bounded; the
// rest of it is read past and the next line comes whole.
TEST_F(FilesTest, LongLinesCrossBufferBoundaries) {
  // Line ends placed on every side of the reading block's edges and of the
  // longest line.
  for (size_t length : {8191u, 8192u, 8193u, 262142u, 262143u, 262144u, 262145u, 600000u}) {
    std::string first;
    for (size_t at = 0; first.size() < length; ++at) first += static_cast<char>('a' + at % 26);
    Write("long.txt", first + "\r\nnext\n\r" + first + "\nlast");
    files_.OpenInput("long.txt", 1);
    EXPECT_EQ(files_.ReadLine(1), first.substr(0, kLongestLine)) << length;
    EXPECT_EQ(files_.LineCut(1), length > kLongestLine) << length;
    EXPECT_EQ(files_.ReadLine(1), "next") << length;
    EXPECT_FALSE(files_.LineCut(1)) << length;
    files_.SkipLine(1);
    EXPECT_EQ(files_.ReadLine(1), "last") << length;
    EXPECT_TRUE(files_.EndOfFile(1)) << length;
    files_.CloseFile(1);
  }
}

// A stream's text, read whole beforehand, reads as a file does: the
// encoding found, the lines by the same rules.
TEST_F(FilesTest, TextReadBeforehandReadsAsAFile) {
  const struct {
    const char* name;
    std::string text;
    TextEncoding encoding;
    std::vector<std::string> lines;
  } cases[] = {
      {"code page 437", "caf\x82\r\nx", TextEncoding::Cp437, {"caf\x82", "x"}},
      {"UTF-8 by the guess", "Caf\xC3\xA9\nx\n", TextEncoding::Utf8, {"Caf\xC3\xA9", "x"}},
      {"UTF-8 mark passed over", "\xEF\xBB\xBFx\n", TextEncoding::Utf8, {"x"}},
      {"UTF-16 little", std::string("\xFF\xFEx\0\n\0\xE9\0", 8), TextEncoding::Utf8, {"x", "\xC3\xA9"}},
      {"UTF-16 big", std::string("\xFE\xFF\0x\0\r\0\n\0y", 10), TextEncoding::Utf8, {"x", "y"}},
  };
  for (const auto& c : cases) {
    files_.OpenText(c.text, 1);
    EXPECT_EQ(files_.ReadEncoding(1), c.encoding) << c.name;
    for (const std::string& line : c.lines) EXPECT_EQ(files_.ReadLine(1), line) << c.name;
    EXPECT_TRUE(files_.EndOfFile(1)) << c.name;
    files_.CloseFile(1);
  }
}

// UTF-16 is decoded as it is read, a block at a time: characters cut by a
// block's edge come whole.
TEST_F(FilesTest, Utf16FilesAreDecodedAcrossTheReadingBlocks) {
  // Lines of 4001 bytes of UTF-8 from 2004 of UTF-16: the blocks' edges
  // fall inside characters and surrogate pairs.
  std::string line16 = std::string("a\0", 2), line8 = "a";
  for (int i = 0; i < 1000; ++i) {
    line16 += "\x3D\xD8\x00\xDE"s;  // U+1F600
    line8 += "\xF0\x9F\x98\x80";
  }
  std::string utf16 = "\xFF\xFE";
  for (int j = 0; j < 100; ++j) utf16 += line16 + std::string("\n\0", 2);
  Write("wide.txt", utf16 + std::string("e\0n\0d\0", 6));
  files_.OpenInput("wide.txt", 1);
  EXPECT_EQ(files_.ReadEncoding(1), TextEncoding::Utf8);
  for (int j = 0; j < 100; ++j) ASSERT_EQ(files_.ReadLine(1), line8) << j;
  EXPECT_EQ(files_.ReadLine(1), "end");
  EXPECT_TRUE(files_.EndOfFile(1));
  files_.CloseFile(1);
}

TEST_F(FilesTest, ReadNumberRules) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int32_t> numbers;
    Text rest;  // the line that follows them
  };
  const std::vector<Case> cases = {
      {"one per line", "1\r\n2\r\nNEWS\r\n", {1, 2}, "NEWS"},
      {"two on a line with a blank", "1 2\r\nNEWS\r\n", {1, 2}, "NEWS"},
      {"two on a line with a comma", "1,2\r\nNEWS", {1, 2}, "NEWS"},
      {"blanks then comma", "1   ,  2  \r\nNEWS", {1, 2}, "NEWS"},
      {"empty lines are empty fields", "\r\n\r\nNEWS", {0, 0}, "NEWS"},
      {"blank lines too", "   \r\n \r\nNEWS", {0, 0}, "NEWS"},
      {"other byte after blanks starts the next read", "3 x\r\n", {3}, "x"},
      {"LF ends a field", "4\n5\nNEWS", {4, 5}, "NEWS"},
      {"LF CR ends a field as CR LF does", "4\n\r5\n\rNEWS", {4, 5}, "NEWS"},
      {"blanks then LF", "4  \n5\nNEWS", {4, 5}, "NEWS"},
      {"empty LF lines are empty fields", "\n\nNEWS", {0, 0}, "NEWS"},
      {"fractions round half to even", "12.5\r\n13.5\r\n-2.5\r\n", {12, 14, -2}, ""},
      {"out of range saturates", "99999999999\r\n-99999999999\r\n", {INT32_MAX, INT32_MIN}, ""},
      {"hexadecimal and octal", "&H1F,&O17\r\n", {31, 15}, ""},
      {"text reads as 0", "abc\r\nNEWS", {0}, "NEWS"},
      {"field ends at Ctrl-Z", "7\x1A" "8", {7}, ""},
      {"NUL dropped from a field", "1\0" "2\r\n"s, {12}, ""},
      {"CR without LF", "6\rNEWS", {6}, "NEWS"},
  };
  for (const Case& c : cases) {
    Write("in.txt", c.bytes);
    files_.OpenInput("in.txt", 1);
    for (int32_t number : c.numbers) EXPECT_EQ(files_.ReadNumber(1), number) << c.name;
    if (!c.rest.empty()) {
      EXPECT_EQ(files_.ReadLine(1), c.rest) << c.name;
    }
    files_.CloseFile(1);
  }
}

TEST_F(FilesTest, ReadNumberAtTheEndIsFatal) {
  for (const std::string& bytes : {""s, "   "s, "\x1A"s, "  \x1A" "5"s}) {
    Write("in.txt", bytes);
    files_.OpenInput("in.txt", 1);
    EXPECT_EQ(FatalOf([&] { files_.ReadNumber(1); }), "Input past end of file @ReadNumber");
    files_.CloseFile(1);
  }
}

TEST_F(FilesTest, WritesExactBytes) {
  files_.OpenFreshOutput("out.txt", 1);
  files_.WriteText(1, "abc");
  files_.WriteLine(1, "");
  files_.CloseFile(1);
  EXPECT_EQ(Read("out.txt"), "abc\r\n");

  // Large and small writes mixed around the buffer's size come out in order.
  std::string expected;
  files_.OpenFreshOutput("out.txt", 1);
  for (size_t size : {100u, 262144u, 5u, 262000u, 1000u, 700000u, 1u}) {
    const std::string piece(size, static_cast<char>('a' + size % 26));
    files_.WriteText(1, piece);
    expected += piece;
  }
  files_.WriteText(1, "\0\x1A"s);
  expected += "\0\x1A"s;
  files_.CloseFile(1);
  EXPECT_EQ(Read("out.txt"), expected);
}

TEST_F(FilesTest, FreshOutputStartsEmpty) {
  Write("out.txt", "old contents");
  files_.OpenFreshOutput("out.txt", 1);
  files_.CloseFile(1);
  EXPECT_EQ(Read("out.txt"), "");
}

TEST_F(FilesTest, CloseAllKeepsWhatWasWritten) {
  files_.OpenFreshOutput("out.txt", 1);
  files_.WriteText(1, "so far");
  EXPECT_EQ(FatalOf([] { Blanks(-1); }), "Illegal function call @Blanks");
  files_.CloseAll();
  EXPECT_EQ(Read("out.txt"), "so far");
  EXPECT_EQ(FatalOf([&] { files_.WriteText(1, "x"); }), "Bad file name or number @WriteText");
}

TEST_F(FilesTest, ChannelMisuse) {
  Write("in.txt", "x\r\n");
  files_.OpenInput("in.txt", 1);
  files_.OpenFreshOutput("out.txt", 255);
  struct Case {
    std::function<void()> call;
    const char* fatal;
  };
  const std::vector<Case> cases = {
      {[&] { files_.OpenInput("in.txt", 0); }, "Bad file name or number @OpenInput"},
      {[&] { files_.OpenFreshOutput("o", 256); }, "Bad file name or number @OpenOutput"},
      {[&] { files_.ReadLine(2); }, "Bad file name or number @ReadLine"},
      {[&] { files_.ReadNumber(0); }, "Bad file name or number @ReadNumber"},
      {[&] { files_.EndOfFile(3); }, "Bad file name or number @EndOfFile"},
      {[&] { files_.WriteLine(4, "x"); }, "Bad file name or number @WriteLine"},
      {[&] { files_.CloseFile(256); }, "Bad file name or number @CloseFile"},
      {[&] { files_.WriteText(1, "x"); }, "Bad file mode @WriteText"},
      {[&] { files_.WriteLine(1, "x"); }, "Bad file mode @WriteText"},
      {[&] { files_.EndOfFile(255); }, "Bad file mode @EndOfFile"},
      {[&] { files_.ReadLine(255); }, "Input past end of file @ReadLine"},
      {[&] { files_.ReadNumber(255); }, "Input past end of file @ReadNumber"},
      {[&] { files_.OpenInput("in.txt", 1); }, "File already open @OpenInput"},
      {[&] { files_.CloseFile(7); }, "returned"},
  };
  for (const Case& c : cases) EXPECT_EQ(FatalOf(c.call), c.fatal);
  EXPECT_EQ(files_.ReadLine(1), "x");  // the misuse changed nothing
}

TEST_F(FilesTest, OpenFailures) {
  std::filesystem::create_directory(Path("Sub"));
  Write("file", "x");
  unsetenv("YARCHRN_DRIVE_Q");
  struct Case {
    bool input;
    Text name;
    const char* fatal;
  };
  const std::vector<Case> cases = {
      {true, "missing.txt", "File not found @OpenInput"},
      {true, "nodir\\missing.txt", "Path not found @OpenInput"},
      {true, "file\\missing.txt", "Path not found @OpenInput"},
      {true, "SUB", "Path/File access error @OpenInput"},
      {true, "Q:\\NEWS.TXT", "Path not found @OpenInput"},
      {true, "", "Bad file name @OpenInput"},
      {true, "   ", "Bad file name @OpenInput"},
      {false, "Q:NEWS.TXT", "Path not found @OpenOutput"},
      {false, "", "Bad file name @OpenOutput"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FatalOf([&] {
                if (c.input) {
                  files_.OpenInput(c.name, 1);
                } else {
                  files_.OpenFreshOutput(c.name, 1);
                }
              }),
              c.fatal)
        << c.name;
    EXPECT_EQ(FatalOf([&] { files_.CloseFile(1); }), "returned");  // nothing was left open
  }
}

TEST_F(FilesTest, AFullDiskIsFatalAtTheLatestOnClose) {
  SmallFileSystems mounts;
  if (!mounts.Mount(Path("small"), 4)) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  Write("small/filler", std::string(4096, 'f'));
  files_.OpenFreshOutput("small\\out.txt", 1);
  files_.WriteText(1, "abc");
  EXPECT_EQ(FatalOf([&] { files_.CloseFile(1); }), "Disk full @CloseFile");
  files_.OpenFreshOutput("small\\out.txt", 1);
  EXPECT_EQ(FatalOf([&] { files_.WriteText(1, std::string(300000, 'x')); }), "Disk full @WriteText");
  files_.CloseAll();
  mounts.UnmountAll();
}

TEST_F(FilesTest, NamesAreResolvedAsDosMeansThem) {
  std::filesystem::create_directory(Path("Sub"));
  Write("Sub/News.Txt", "found\r\n");
  files_.OpenInput("SUB\\NEWS.TXT  ", 1);
  EXPECT_EQ(files_.ReadLine(1), "found");
  files_.CloseFile(1);
  files_.OpenFreshOutput("SUB\\NEW.TXT", 2);
  files_.CloseFile(2);
  EXPECT_TRUE(Exists("Sub/NEW.TXT"));  // a new file takes the name as given
}

}  // namespace
}  // namespace yarchrn
