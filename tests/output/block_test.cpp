// The news block byte for byte: the header and its fills, the time forms,
// both layouts and their pauses.
#include "output/block.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <vector>

#include "support/temp_dir.h"
#include "support/written_file.h"

namespace yarchrn {
namespace {

const std::string kDate = "03-05-2024";
const std::string kRun78 = std::string(78, '\xC4');
const std::string kH1 = "@CLS@\r\n";
const std::string kH2 = "@X70\xDA" + kRun78 + "@X7F\xBF@X0F";
const std::string kH4 = "@X70\xC0@X7F" + kRun78 + "\xD9@X0F";
const std::string kFrameTop = "@X10\xDA" + kRun78 + "@X19\xBF";
const std::string kBanner = "@X08Yarrowick Chronicle v2.00@X0F" + std::string(55, ' ');

std::string B(size_t n) { return std::string(n, ' '); }

std::string H3(const std::string& name, size_t leftFill, size_t rightFill, const std::string& time) {
  return "@X70\xB3 @X71" + kDate + B(leftFill) + "@X7F\xC4\xC4\xC4\xCD @X7E" + name + " Gazette @X7F\xCD\xC4\xC4\xC4" +
         B(rightFill) + "@X7F" + time + " @X7F\xB3@X0F";
}

// Columns a row takes on the caller's screen: display codes take none.
size_t VisibleWidth(const std::string& row) {
  static const std::regex codes("@X[0-9A-F]{2}|@CLS@|@MORE@");
  return std::regex_replace(row, codes, "").size();
}

// Writes a block with the real file channels into a fresh directory and
// gives back the file's bytes.
class BlockTest : public TempDirTest {
 protected:
  std::string Written(const RunState& run, const std::string& time,
                      const std::function<void(Platform&, const RunState&, long)>& writer) {
    return WrittenFile(Path("Nws2.Tmp"), kDate, time,
                       [&](Platform& platform, long channel) { writer(platform, run, channel); });
  }
};

RunState Board(const std::string& name, int16_t timeFormat = 24) {
  RunState run;
  run.settings.BoardName = name;
  run.settings.TimeFormat = timeFormat;
  return run;
}

TEST(TimeText, TwelveAndTwentyFourHourClocks) {
  struct Case {
    int16_t format;
    const char* now;
    const char* text;
  };
  const Case cases[] = {
      {12, "00:00:00", "12:00"}, {12, "00:07:41", "12:07"}, {12, "00:59:59", "12:59"}, {12, "09:30:00", " 9:30"},
      {12, "11:59:59", "11:59"}, {12, "12:00:00", "12:00"}, {12, "12:45:10", "12:45"}, {12, "12:59:59", "12:59"},
      {12, "13:00:00", " 1:00"}, {12, "13:05:00", " 1:05"}, {12, "22:10:00", "10:10"}, {12, "23:59:00", "11:59"},
      {24, "00:07:41", "00:07"}, {24, "09:30:00", "09:30"}, {24, "12:45:10", "12:45"}, {24, "13:00:00", "13:00"},
      {0, "13:00:00", "13:00"},  {-12, "13:00:00", "13:00"}, {25, "23:59:00", "23:59"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeText(c.format, c.now), c.text) << c.format << " at " << c.now;
}

TEST_F(BlockTest, HeaderFillsCentreTheNameAndKeepTheTimeInColumn74) {
  struct Case {
    size_t length;
    size_t leftFill;
    size_t rightFill;
  };
  // Names too long for the row are cut to the 39 columns that fit.
  const Case cases[] = {{0, 19, 24}, {7, 16, 20}, {8, 15, 20}, {9, 14, 20}, {10, 14, 19},
                        {39, 0, 4},  {40, 0, 4},  {43, 0, 4},  {60, 0, 4},  {70, 0, 4}};
  for (const Case& c : cases) {
    const std::string name(c.length, 'N');
    const std::string bytes = Written(Board(name), "21:14:05", WriteGazetteHeader);
    const std::string h3 = H3(name.substr(0, 39), c.leftFill, c.rightFill, "21:14");
    EXPECT_EQ(bytes, kH1 + kH2 + h3 + kH4) << "name length " << c.length;
    EXPECT_EQ(VisibleWidth(h3), 80u) << "name length " << c.length;
    EXPECT_EQ(VisibleWidth(h3.substr(0, h3.find("@X7F21:14"))), 73u) << "name length " << c.length;
  }
}

TEST_F(BlockTest, HeaderRowsAreEightyColumnsWithoutLineEnds) {
  const std::string bytes = Written(Board("Harbour Lights"), "00:07:00", WriteGazetteHeader);
  EXPECT_EQ(bytes.find("\r\n"), 5u);
  EXPECT_EQ(bytes.rfind("\r\n"), 5u);
  EXPECT_EQ(VisibleWidth(kH2), 80u);
  EXPECT_EQ(VisibleWidth(kH4), 80u);
}

TEST_F(BlockTest, HeaderTimeFollowsTheTimeFormat) {
  const std::string name = "Harbour";  // 7 characters: fills 16 and 20
  EXPECT_EQ(Written(Board(name, 12), "00:07:00", WriteGazetteHeader), kH1 + kH2 + H3(name, 16, 20, "12:07") + kH4);
  EXPECT_EQ(Written(Board(name, 12), "13:00:59", WriteGazetteHeader), kH1 + kH2 + H3(name, 16, 20, " 1:00") + kH4);
  EXPECT_EQ(Written(Board(name, 24), "09:30:00", WriteGazetteHeader), kH1 + kH2 + H3(name, 16, 20, "09:30") + kH4);
}

TEST_F(BlockTest, HeaderCarriesDisplayCodesOfTheNameUnchangedAndCountsThemForNoColumn) {
  struct Case {
    std::string name;
    std::string shown;  // what stands in the header
    size_t leftFill;
    size_t rightFill;
  };
  const std::string n39(39, 'N');
  const Case cases[] = {
      {"@X0CRed", "@X0CRed", 18, 22},  // 3 columns
      {"@X0CRed@X0F Dragon", "@X0CRed@X0F Dragon", 14, 19},
      // 39 columns with codes inside and at the end: nothing is cut.
      {"@X0C" + n39 + "@X7E", "@X0C" + n39 + "@X7E", 0, 4},
      // The cut keeps a code that follows the last column and never splits one.
      {n39 + "@X0Ftail", n39 + "@X0F", 0, 4},
      // Another "@" macro counts as written.
      {"@USER@", "@USER@", 16, 21},
  };
  for (const Case& c : cases) {
    const std::string h3 = H3(c.shown, c.leftFill, c.rightFill, "10:00");
    EXPECT_EQ(Written(Board(c.name), "10:00:00", WriteGazetteHeader), kH1 + kH2 + h3 + kH4) << c.name;
    EXPECT_EQ(VisibleWidth(h3), 80u) << c.name;
  }
}

// ---- editor layout ----

std::string EditorRow(const std::string& line) {
  return "@X10\xB3 @X1F" + line + B(77 - VisibleWidth(line)) + "@X19\xB3";
}

std::string EditorBlock(const std::string& title, const std::vector<std::string>& textRows) {
  std::string block = kH1 + kH2 + H3("Harbour", 16, 20, "21:14") + kH4 + kFrameTop;
  // A title wider than its row is cut at the row's 67 columns.
  const std::string shown = title.substr(0, 67);
  block += "@X10\xB3    @X1ETitle: " + shown + B(67 - VisibleWidth(shown)) + "@X19\xB3";
  block += "@X10\xB3" + B(78) + "@X19\xB3";
  for (const std::string& row : textRows) block += EditorRow(row);
  return block + "@X10\xC0@X19" + kRun78 + "\xD9@X07" + kBanner + "\r\n@MORE@";
}

TEST_F(BlockTest, EditorLayoutLeavesOutBlankLinesAfterTheFirst) {
  const std::string blank(74, ' ');
  const std::string first = "First news line" + B(59);
  const std::string third = "Third news line" + B(59);
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // NewsLines 1 to 10
    std::vector<std::string> rows;   // the text rows written
  };
  std::vector<std::string> full;
  for (int j = 1; j <= 10; ++j) full.push_back("Line " + std::to_string(j) + B(74 - 5 - std::to_string(j).size()));
  const Case cases[] = {
      {"all blank", std::vector<std::string>(10, blank), {blank}},
      {"all empty", std::vector<std::string>(10, ""), {""}},
      {"blank between two others", {first, blank, third, blank, blank, blank, blank, blank, blank, blank},
       {first, third}},
      {"first blank, later one not",
       {blank, blank, blank, blank, blank, blank, blank, blank, blank, third},
       {blank, third}},
      {"a control character is not blank",
       {first, "\t", blank, blank, blank, blank, blank, blank, blank, blank},
       {first, "\t"}},
      {"all ten", full, full},
  };
  for (const Case& c : cases) {
    RunState run = Board("Harbour");
    run.NewsTitle = "Harbour news";
    for (size_t j = 0; j < c.lines.size(); ++j) run.NewsLines[j + 1] = c.lines[j];
    EXPECT_EQ(Written(run, "21:14:05", WriteEditorBlock), EditorBlock("Harbour news", c.rows)) << c.name;
  }
}

TEST_F(BlockTest, EditorTitleRowFill) {
  for (const size_t length : {0u, 1u, 60u, 67u, 68u, 80u}) {
    RunState run = Board("Harbour");
    run.NewsTitle = std::string(length, 'T');
    run.NewsLines[1] = "only";
    EXPECT_EQ(Written(run, "21:14:05", WriteEditorBlock), EditorBlock(run.NewsTitle, {"only"}))
        << "title length " << length;
  }
}

TEST_F(BlockTest, EditorRowsWithinTheLimitsAreEightyColumns) {
  RunState run = Board("Harbour");
  run.NewsTitle = std::string(60, 'T');
  EXPECT_EQ(VisibleWidth(EditorRow(std::string(74, 'x'))), 80u);
  const std::string block = Written(run, "21:14:05", WriteEditorBlock);
  const std::string afterHeader = block.substr((kH1 + kH2 + H3("Harbour", 16, 20, "21:14") + kH4).size());
  EXPECT_EQ(VisibleWidth(afterHeader.substr(0, afterHeader.find("\r\n"))), 6u * 80u);
}

// The editor saves its 76 columns: a line whose columns 77 and 78 are blank
// gives the bytes its first 74 columns gave, and one with text only there is
// no longer a blank line.
TEST_F(BlockTest, EditorLinesOfSeventySixColumns) {
  const std::string news = "News up to column 76" + B(54);  // columns 3 to 76
  const struct {
    const char* name;
    std::string line3;
    std::string row;  // the third text row written
  } cases[] = {
      {"columns 77 and 78 blank: as 74 columns", news + B(2), "@X10\xB3 @X1F" + news + B(3) + "@X19\xB3"},
      {"full to column 78", news + "yz", "@X10\xB3 @X1F" + news + "yz" + B(1) + "@X19\xB3"},
      {"text only in 77 and 78", B(74) + "yz", "@X10\xB3 @X1F" + B(74) + "yz" + B(1) + "@X19\xB3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunState run = Board("Harbour");
    run.NewsTitle = "Harbour news";
    run.NewsLines[1] = news + B(2);
    run.NewsLines[2] = B(76);
    run.NewsLines[3] = c.line3;
    for (int j = 4; j <= 10; ++j) run.NewsLines[j] = B(76);
    EXPECT_EQ(Written(run, "21:14:05", WriteEditorBlock), EditorBlock("Harbour news", {news, c.line3}));
    EXPECT_EQ(EditorRow(c.line3), c.row);
    EXPECT_EQ(VisibleWidth(c.row), 80u);
  }
}

// ---- import layout ----

std::string ImportBlock(const std::vector<std::string>& lines, const std::set<size_t>& pausedRows) {
  auto pause = [&](size_t row) { return pausedRows.count(row) ? std::string("@MORE@") : std::string(); };
  std::string block = kH1 + kH2 + H3("Harbour", 16, 20, "21:14") + kH4 + kFrameTop;
  size_t row = 0;
  for (const std::string& line : lines) block += pause(++row) + "@X10\xB3    @X1F" + line + B(74 - VisibleWidth(line)) + "@X19\xB3";
  block += pause(++row) + "@X10\xC0@X19" + kRun78 + "\xD9@X0F";
  block += pause(++row) + kBanner;
  return block + "@X0F \r\n@X0F@MORE@@X0F";
}

TEST_F(BlockTest, ImportLayoutPausesAfterEachScreenful) {
  struct Case {
    int count;
    std::set<size_t> pausedRows;  // text rows 1 to count, then the bottom row and the banner
  };
  std::set<size_t> rowsOf500;
  for (size_t r = 18; r <= 502; r += 22) rowsOf500.insert(r);
  ASSERT_TRUE(rowsOf500.count(480) && rowsOf500.count(502));
  const Case cases[] = {
      {1, {}}, {15, {}}, {16, {18}}, {17, {18}}, {18, {18}}, {38, {18, 40}}, {39, {18, 40}}, {500, rowsOf500},
  };
  for (const Case& c : cases) {
    RunState run = Board("Harbour");
    run.ImportCount = c.count;
    std::vector<std::string> lines;
    for (int j = 1; j <= c.count; ++j) {
      run.NewsLines[j] = "Line " + std::to_string(j);
      lines.push_back(run.NewsLines[j]);
    }
    EXPECT_EQ(Written(run, "21:14:05", WriteImportBlock), ImportBlock(lines, c.pausedRows)) << c.count << " lines";
  }
}

TEST_F(BlockTest, ImportLayoutWritesBlankAndFullLinesAsTheyAre) {
  RunState run = Board("Harbour");
  const std::vector<std::string> lines = {"", std::string(70, 'w'), "   ", "@X0Ccoded\x1A"};
  run.ImportCount = static_cast<int>(lines.size());
  for (size_t j = 0; j < lines.size(); ++j) run.NewsLines[j + 1] = lines[j];
  run.NewsLines[5] = "beyond ImportCount";
  EXPECT_EQ(Written(run, "21:14:05", WriteImportBlock), ImportBlock(lines, {}));
  EXPECT_EQ(VisibleWidth("@X10\xB3    @X1F" + std::string(70, 'w') + B(4) + "@X19\xB3"), 80u);
}

}  // namespace
}  // namespace yarchrn
