// ImportAsciiFile on files of the test's own: lines taken and cut, a file
// without lines, a missing file, the status screen.
#include "compose/import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/run/fatal.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

std::string Lines(int count, const std::string& prefix = "line ") {
  std::string text;
  for (int j = 1; j <= count; ++j) text += prefix + std::to_string(j) + "\r\n";
  return text;
}

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int j = 1; j <= count; ++j) lines.push_back("line " + std::to_string(j));
  return lines;
}

class ImportTest : public TempDirTest {
 protected:
  // The name of a file in the test's directory holding these bytes.
  Text File(const std::string& bytes) {
    Write("news.txt", bytes);
    return Path("news.txt");
  }

  // Runs the import; the end of the run, if it ends, is returned.
  std::optional<int> Import(const Text& name) {
    run_.settings.AsciiFile = name;
    try {
      ImportAsciiFile(platform_, run_);
    } catch (const RunEnd& end) {
      return end.status;
    }
    return std::nullopt;
  }

  RunState run_;
  Console console_;
  ScriptedKeyboard keyboard_;
  FixedClock clock_{"01-02-2026", "03:04:05"};
  Files files_;
  Platform platform_{console_, keyboard_, clock_, files_};
};

TEST_F(ImportTest, ReadsUpTo500LinesEachCutTo70) {
  const std::string seventy(70, 's');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  std::vector<std::string> first500 = Numbered(500);
  const Case cases[] = {
      {"three lines with CR LF", "one\r\ntwo\r\nthree\r\n", {"one", "two", "three"}},
      {"last line without a line end", "one\r\ntwo\r\nthree", {"one", "two", "three"}},
      {"Ctrl-Z after the lines", "one\r\ntwo\r\nthree\r\n\x1A", {"one", "two", "three"}},
      {"a line, then an empty one", "one\r\n\r\n", {"one", ""}},
      {"a single CR LF", "\r\n", {""}},
      {"501 lines", Lines(501), first500},
      {"exactly 500 lines", Lines(500), first500},
      {"long lines keep their first 70 characters", seventy + "x\r\n" + seventy + "\r\n" + seventy + "123456",
       {seventy, seventy, seventy}},
      {"NUL bytes are dropped", std::string("a\0b\r\n", 5), {"ab"}},
      {"Ctrl-Z inside the text", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
      {"line feeds alone end lines", "one\ntwo\nthree\n", {"one", "two", "three"}},
      {"display codes and CP437 pass unchanged", "@X1Fbright\xCD\xB3\r\n", {"@X1Fbright\xCD\xB3"}},
      {"a CR alone ends a line", "one\rtwo", {"one", "two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_ = RunState();
    EXPECT_EQ(Import(File(c.bytes)), std::nullopt);
    ASSERT_EQ(run_.ImportCount, static_cast<int>(c.lines.size()));
    for (size_t j = 0; j < c.lines.size(); ++j) EXPECT_EQ(run_.NewsLines[j + 1], c.lines[j]) << "line " << j + 1;
    EXPECT_EQ(run_.NewsLines[c.lines.size() + 1], "");
    // The channel is closed again: the store needs it for the block.
    EXPECT_THROW(files_.EndOfFile(1), FatalError);
  }
}

TEST_F(ImportTest, TheFiveHundredthLineIsCutAndNothingAfterItIsKept) {
  std::string bytes = Lines(499) + std::string(100000, 'w') + "\r\n" + "beyond\r\n";
  EXPECT_EQ(Import(File(bytes)), std::nullopt);
  EXPECT_EQ(run_.ImportCount, 500);
  EXPECT_EQ(run_.NewsLines[500], std::string(70, 'w'));
}

TEST_F(ImportTest, AFileWithoutAnyLineIsFatal) {
  for (const std::string& bytes : {std::string(), std::string("\x1A"), std::string("\x1A" "after\r\n")}) {
    run_ = RunState();
    try {
      Import(File(bytes));
      ADD_FAILURE() << "no fatal error for " << bytes.size() << " bytes";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.Message(), "Input past end of file");
    }
    files_.CloseAll();
  }
}

TEST_F(ImportTest, MissingFileShowsTheUsageScreen) {
  fs::create_directory(dir_ / "directory");
  for (const Text& name : {(dir_ / "missing.txt").string(), (dir_ / "no-dir/news.txt").string(),
                           (dir_ / "directory").string(), Text()}) {
    SCOPED_TRACE(name);
    run_ = RunState();
    EXPECT_EQ(Import(name), 1);
    EXPECT_EQ(run_.ImportCount, 0);
    EXPECT_NE(console_.RowText(7).find("YARCHRN -Cconfig.ext"), std::string::npos);
  }
}

TEST_F(ImportTest, FindsTheFileWhateverTheCaseOfItsName) {
  Write("News.Txt", "found\r\n");
  EXPECT_EQ(Import(dir_.string() + "/NEWS.TXT"), std::nullopt);
  EXPECT_EQ(run_.ImportCount, 1);
  EXPECT_EQ(run_.NewsLines[1], "found");
}

TEST_F(ImportTest, StatusScreenIsABlueBarSayingCreatingFile) {
  console_.MoveCursor(25, 1);
  console_.PrintText("row 25 stays");
  EXPECT_EQ(Import(File("text\r\n")), std::nullopt);

  const uint8_t blueBar = 1 + 16 * 1, lit = 0 + 16 * 1, shaded = 9 + 16 * 1, title = 14 + 16 * 1;
  EXPECT_EQ(console_.RowText(1), "\xDA" + std::string(78, '\xC4') + "\xBF");
  EXPECT_EQ(console_.RowText(2), "\xB3" + std::string(32, ' ') + "Creating File" + std::string(33, ' ') + "\xB3");
  EXPECT_EQ(console_.RowText(3), "\xC0" + std::string(78, '\xC4') + "\xD9");
  struct Expect {
    int row, column;
    uint8_t attr;
  };
  const Expect cells[] = {{1, 1, lit},     {1, 2, lit},      {1, 79, lit},    {1, 80, shaded}, {2, 1, lit},
                          {2, 2, blueBar}, {2, 33, blueBar}, {2, 34, title},  {2, 46, title},  {2, 47, blueBar},
                          {2, 79, blueBar}, {2, 80, shaded}, {3, 1, lit},     {3, 2, shaded},  {3, 80, shaded}};
  for (const Expect& e : cells) EXPECT_EQ(console_.At(e.row, e.column).attr, e.attr) << e.row << "," << e.column;
  for (int row = 4; row <= 24; ++row) {
    EXPECT_EQ(console_.RowText(row), std::string(80, ' ')) << "row " << row;
    EXPECT_EQ(console_.At(row, 40).attr, 7) << "row " << row;
  }
  EXPECT_EQ(console_.RowText(25).substr(0, 12), "row 25 stays");
  EXPECT_EQ(console_.Foreground(), 7);
  EXPECT_EQ(console_.Background(), 0);
  EXPECT_FALSE(console_.CursorVisible());
}

}  // namespace
}  // namespace yarchrn
