// The block reader on blocks the writer made: found whole, and never when
// cut or damaged.
#include "block/block_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>


namespace yarchrn {
namespace {

using State = BlockMatch::State;

struct BlockInput {
  const char* name;
  BlockLayout layout;
  std::string board;
  int16_t timeFormat;
  std::string time;
  std::string title;               // editor
  std::vector<std::string> lines;  // the editor's ten, or the text file's
  std::string shownTime;
  int rows;  // text rows in the frame
};

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("Line " + std::to_string(i));
  return lines;
}

const std::string kEditorLine(74, 'e');

// Blocks as the writer makes them.
std::string Written(const BlockInput& input) {
  NewsBlock block;
  block.layout = input.layout;
  block.boardName = input.board;
  block.date = "12-24-2026";
  block.time = TimeText(input.timeFormat, input.time);
  if (input.layout == BlockLayout::Editor) block.title = input.title;
  block.lines.assign(input.lines.begin(), input.lines.end());
  return BlockBytes(block);
}

// The code `count` times over.
std::string Run(const std::string& code, int count) {
  std::string run;
  for (int i = 0; i < count; ++i) run += code;
  return run;
}

std::vector<std::string> EditorLines(std::vector<std::string> lines) {
  lines.resize(10);
  for (std::string& line : lines) line.resize(74, ' ');
  return lines;
}

const std::vector<BlockInput> kBlocks = {
    {"EditorTitleAndTwoLines", BlockLayout::Editor, "Harbour Lights", 24, "21:05:00", "Spring news",
     EditorLines({"First line", "", "Third line"}), "21:05", 2},
    {"EditorAllBlank", BlockLayout::Editor, "", 12, "00:07:00", "", EditorLines({}), "12:07", 1},
    {"EditorTenFullLinesHoldingBarsAndCodes", BlockLayout::Editor, std::string(39, 'N'), 12, "13:05:00",
     "@X4FRed title @X19\xB3",
     EditorLines({kEditorLine, "@X19\xB3@X10\xB3 @X1F", kEditorLine, kEditorLine, kEditorLine, kEditorLine, kEditorLine,
                  kEditorLine, kEditorLine, "last"}),
     " 1:05", 10},
    {"EditorControlBytesAndCodesInTheName", BlockLayout::Editor, "Caf\x82 @X1C\x1b[31m Gazette @X7F", 24,
     "09:30:00", "Title\x07", EditorLines({"\x01\x02\x1b]52;c;x\x07"}), "09:30", 1},
    {"TextFileOneLine", BlockLayout::TextFile, "Harbour Lights", 24, "03:00:00", "", {"Only line"}, "03:00", 1},
    {"TextFileFifteen", BlockLayout::TextFile, "B", 12, "12:45:00", "", Numbered(15), "12:45", 15},
    {"TextFilePauseOnBanner", BlockLayout::TextFile, "B", 24, "03:00:00", "", Numbered(16), "03:00", 16},
    {"TextFilePauseOnBottom", BlockLayout::TextFile, "B", 24, "03:00:00", "", Numbered(17), "03:00", 17},
    {"TextFilePauseOnRow18", BlockLayout::TextFile, "B", 24, "03:00:00", "", Numbered(18), "03:00", 18},
    {"TextFile39", BlockLayout::TextFile, "B", 24, "03:00:00", "", Numbered(39), "03:00", 39},
    {"TextFile500", BlockLayout::TextFile, "\xC4\xC4\xC4\xCD", 12, "23:59:00", "", Numbered(500), "11:59", 500},
    {"TextFileBlankAndCodedLines", BlockLayout::TextFile, "B", 24, "03:00:00", "",
     {"", "@X1E@X19\xB3@X10\xB3    @X1F", "  "}, "03:00", 3},
    {"TextFileFullLinesEndingInCodes", BlockLayout::TextFile, "B", 24, "03:00:00", "",
     {std::string(70, 'x') + "@MORE@", std::string(70, 'y') + "@CLS@", std::string(69, 'z') + "@X4E"}, "03:00", 3},
    {"TextFileLinesPaddedWithRunsOfColourCodes", BlockLayout::TextFile, "B", 24, "03:00:00", "",
     {"P" + Run("@X07", 50) + "a" + Run("@X1f@X1F", 3) + Run("@X19", 4) + "@X07d",
      Run("@X07", 20) + "@X19\xB3" + Run("@X07", 5) + "@X19" + "end", std::string(69, 'x') + Run("@X4E", 30)},
     "03:00", 3},
};

TEST(BlockReader, EveryBlockTheWriterMakesIsFoundWholeWithWhatItsRowsSay) {
  for (const BlockInput& input : kBlocks) {
    SCOPED_TRACE(input.name);
    const std::string block = Written(input);
    const BlockMatch match = MatchBlock(block + "@CLS@\r\nOlder news\r\n\x1a");
    ASSERT_EQ(match.state, State::Whole);
    EXPECT_EQ(match.length, block.size());
    EXPECT_EQ(match.block.layout, input.layout);
    EXPECT_EQ(match.block.date, "12-24-2026");
    EXPECT_EQ(match.block.time, input.shownTime);
    EXPECT_EQ(match.block.boardName, input.board.substr(0, input.board.find("@X7F") == 0 ? 0 : std::string::npos));
    EXPECT_EQ(static_cast<int>(match.block.lines.size()), input.rows);
    const std::string first = input.lines.empty() ? "" : input.lines[0];
    EXPECT_EQ(match.block.lines.front(), first.substr(0, first.find_last_not_of(' ') + 1));
    const std::string title = input.layout == BlockLayout::Editor ? input.title : "";
    EXPECT_EQ(match.block.title, title.substr(0, title.find_last_not_of(' ') + 1));
    EXPECT_EQ(MatchBlock(block).state, State::Whole);
  }
}

TEST(BlockReader, ABlockCutAnywhereIsNeverWholeAndNeverRuledOut) {
  for (const BlockInput& input : kBlocks) {
    SCOPED_TRACE(input.name);
    const std::string block = Written(input);
    const size_t step = block.size() > 5000 ? 997 : 1;
    for (size_t cut = 0; cut < block.size(); cut += step) {
      const BlockMatch match = MatchBlock(std::string_view(block).substr(0, cut));
      ASSERT_EQ(match.state, State::Partial) << "cut after " << cut << " of " << block.size() << " bytes";
    }
  }
}

// A news file edited by hand, or a block that an earlier version wrote.
TEST(BlockReader, DamagedBlocksAreNotFoundAndEarlierVersionsAre) {
  const std::string editor = Written(kBlocks[0]);
  const std::string textFile = Written(kBlocks[9]);  // 39 lines: pauses before row 18 and the bottom
  const std::string row = "@X10\xB3 @X1F" + std::string(77, 'x') + "@X19\xB3";
  const auto replaced = [](std::string bytes, const std::string& from, const std::string& to) {
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return bytes.replace(at, from.size(), to);
  };
  const auto afterFirst = [](std::string bytes, const std::string& at, const std::string& what) {
    return bytes.insert(bytes.find(at) + at.size(), what);
  };
  struct Case {
    const char* name;
    std::string bytes;
    State state;
  };
  std::string elevenRows = editor;
  for (int i = 0; i < 9; ++i) elevenRows = afterFirst(elevenRows, std::string(78, ' ') + "@X19\xB3", row);
  std::string tenRows = editor;
  for (int i = 0; i < 8; ++i) tenRows = afterFirst(tenRows, std::string(78, ' ') + "@X19\xB3", row);
  const Case cases[] = {
      {"cut inside the header, old news after it", editor.substr(0, 200) + "Older news\r\n", State::None},
      {"a line end inside the frame", afterFirst(editor, "Third line", "\r\n"), State::None},
      {"a Ctrl-Z in a text row", replaced(editor, "Third", "Th\x1Ard"), State::None},
      {"an eleventh editor row", elevenRows, State::None},
      {"ten editor rows", tenRows, State::Whole},
      {"a row of another shape in the frame", afterFirst(editor, "First line" + std::string(67, ' ') + "@X19\xB3",
                                                         "@X10\xB3 plain@X19\xB3"),
       State::None},
      {"the pause of row 18 taken out", replaced(textFile, "@MORE@@X10\xB3    @X1FLine 18", "@X10\xB3    @X1FLine 18"),
       State::None},
      {"a pause where none belongs", replaced(textFile, "@X10\xB3    @X1FLine 5", "@MORE@@X10\xB3    @X1FLine 5"),
       State::None},
      {"a text-file row taken out", replaced(textFile, "@X10\xB3    @X1FLine 5" + std::string(68, ' ') + "@X19\xB3", ""),
       State::None},
      {"a month that is none", replaced(editor, "12-24-2026", "13-24-2026"), State::None},
      {"letters in the date", replaced(editor, "12-24-2026", "Dec 24 '26"), State::None},
      {"letters in the time", replaced(editor, "21:05", "ab:cd"), State::None},
      {"the banner's name changed", replaced(editor, "Yarrowick", "Yarrowich"), State::None},
      {"an earlier version's banner", replaced(editor, "v2.00@X0F", "v1.5@X0F"), State::Whole},
      {"editor rows of 74 columns and no fill", replaced(editor, "First line" + std::string(67, ' '), std::string(74, 'f')),
       State::Whole},
      {"fills counted in bytes", replaced(editor, "First line" + std::string(67, ' '), "@X1EFirst" + std::string(68, ' ')),
       State::Whole},
      {"a shorter banner fill", replaced(editor, "@X0F" + std::string(55, ' ') + "\r\n", "@X0F \r\n"), State::Whole},
      {"not a block at all", "@CLS@\r\n@X0FWelcome to the board\r\n", State::None},
      {"nothing", "", State::Partial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BlockMatch match = MatchBlock(c.bytes);
    EXPECT_EQ(match.state, c.state);
    if (c.state == State::Whole) {
      EXPECT_EQ(match.length, c.bytes.size());
    }
  }
}

}  // namespace
}  // namespace yarchrn
