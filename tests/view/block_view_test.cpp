// Blocks that yarchrn writes, shown as a caller sees them: the framed rows
// fill 80 columns each, the colours are the ones the codes name, the import
// layout pauses where its "@MORE@" stands, and the old news follows.
#include <gtest/gtest.h>

#include "compose/import.h"
#include "control/config.h"
#include "control/loss_note.h"
#include "output/block.h"
#include "platform/clock.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "support/temp_dir.h"
#include "view_support.h"
#include "written_block.h"

namespace yarchrn::testing {
namespace {

const char kOldNews[] = "OLD NEWS";
const Text kBar = "\xB3";

class BlockView : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    run_.settings.BoardName = "Yarrowick BBS";
    run_.settings.TimeFormat = 24;
  }
  // The block as the writer puts it into the file, then the old news.
  std::string Block(BlockWriter writer) { return WrittenBlock(dir_ / "nws2.tmp", writer, run_) + kOldNews; }

  // The block of a -F run: the configuration and the text read as the run
  // reads them.
  std::string ImportedBlock(const std::string& text) {
    Write("BBS.CFG", "Yarrowick BBS\r\nSysop\r\n1\r\n2\r\nNEWS\r\n");
    Write("news.txt", text);
    run_.settings.ConfigFile = Path("BBS.CFG");
    run_.settings.AsciiFile = Path("news.txt");
    Console console;
    ScriptedKeyboard keyboard;
    FixedClock clock("03-14-2026", "09:30:00");
    Files files;
    Platform platform{console, keyboard, clock, files};
    ReadConfigFile(platform, run_);
    ImportAsciiFile(platform, run_);
    return Block(WriteImportBlock);
  }

  RunState run_;
};

std::string RowOf(const std::string& screen, int row) { return screen.substr(static_cast<size_t>(row - 1) * 81, 80); }

std::string ImportRow(int line) {
  const std::string text = "Line " + std::to_string(line);
  return kBar + "    " + text + std::string(74 - text.size(), ' ') + kBar;
}

// Rows that begin with a frame bar end with one in column 80.
void ExpectFramedRowsWhole(const std::string& screen, const std::string& what) {
  for (int row = 1; row <= Console::kRows; ++row) {
    const std::string text = RowOf(screen, row);
    if (text[0] == kBar[0]) {
      EXPECT_EQ(text[79], kBar[0]) << what << " row " << row;
    }
  }
}

TEST_F(BlockView, EditorLayoutRowsAndHeaderColours) {
  run_.NewsTitle = "Spring news";
  for (int j = 1; j <= 10; ++j) run_.NewsLines[j] = std::string(74, ' ');
  run_.NewsLines[1] = "First line" + std::string(64, ' ');
  run_.NewsLines[3] = "Third line" + std::string(64, ' ');
  Shown shown({"\r"});
  Show(shown, Block(WriteEditorBlock));
  const Console& console = shown.console;

  const std::string line = std::string(78, '\xC4');
  const std::vector<std::string> rows = {
      "",
      "\xDA" + line + "\xBF",
      "",  // the header row: checked cell by cell below
      "\xC0" + line + "\xD9",
      "\xDA" + line + "\xBF",
      kBar + "    Title: Spring news" + std::string(67 - 11, ' ') + kBar,
      kBar + std::string(78, ' ') + kBar,
      kBar + " First line" + std::string(67, ' ') + kBar,
      kBar + " Third line" + std::string(67, ' ') + kBar,
      "\xC0" + line + "\xD9",
      "Yarrowick Chronicle v2.00" + std::string(55, ' '),
  };
  for (size_t at = 0; at < rows.size(); ++at) {
    if (at == 2) continue;
    EXPECT_EQ(console.RowText(static_cast<int>(at) + 1), rows[at].empty() ? std::string(80, ' ') : rows[at])
        << "row " << at + 1;
  }
  ASSERT_EQ(shown.keyboard.screens.size(), 1u);  // the block's closing "@MORE@"
  EXPECT_EQ(RowOf(shown.keyboard.screens[0], 12), std::string(80, ' '));
  EXPECT_EQ(Trimmed(console, 12), kOldNews);

  const std::string header = console.RowText(3);
  EXPECT_EQ(header.substr(0, 12), kBar + " 03-14-2026");
  EXPECT_EQ(header.substr(73, 7), "09:30 " + kBar);
  const size_t name = header.find("Yarrowick BBS Gazette");
  ASSERT_NE(name, std::string::npos);
  auto attr = [&](int row, size_t column0) { return console.At(row, static_cast<int>(column0) + 1).attr; };
  EXPECT_EQ(attr(3, 0), 0x70);
  for (size_t c = 2; c < 12; ++c) EXPECT_EQ(attr(3, c), 0x71) << c;
  for (size_t c = name - 5; c < name; ++c) EXPECT_EQ(attr(3, c), 0x7F) << c;  // "───═ "
  for (size_t c = name; c < name + 21; ++c) EXPECT_EQ(attr(3, c), 0x7E) << c;
  for (size_t c = 73; c < 80; ++c) EXPECT_EQ(attr(3, c), 0x7F) << c;
  for (size_t c = 0; c < 79; ++c) EXPECT_EQ(attr(2, c), 0x70) << c;
  EXPECT_EQ(attr(2, 79), 0x7F);
  EXPECT_EQ(attr(4, 0), 0x70);
  for (size_t c = 1; c < 80; ++c) EXPECT_EQ(attr(4, c), 0x7F) << c;
  EXPECT_EQ(attr(8, 0), 0x10);
  EXPECT_EQ(attr(8, 2), 0x1F);
  EXPECT_EQ(attr(8, 79), 0x19);
  EXPECT_EQ(attr(11, 0), 0x08);
  EXPECT_EQ(attr(11, 79), 0x0F);
}

TEST_F(BlockView, ImportLayoutPausesWhereItsMoreStands) {
  run_.ImportCount = 45;
  for (int j = 1; j <= run_.ImportCount; ++j) run_.NewsLines[j] = "Line " + std::to_string(j);
  Shown shown({"\r", "\r", "\r"});
  Show(shown, Block(WriteImportBlock));
  const std::vector<std::string>& screens = shown.keyboard.screens;
  ASSERT_EQ(screens.size(), 3u);  // before text rows 18 and 40, and the closing one

  // First screenful: header on rows 2 to 4, frame top on row 5, lines 1 to
  // 17 on rows 6 to 22.
  for (int j = 1; j <= 17; ++j) EXPECT_EQ(RowOf(screens[0], 5 + j), ImportRow(j)) << j;
  EXPECT_EQ(RowOf(screens[0], 23), std::string(80, ' '));
  EXPECT_EQ(screens[0].find("Line 18"), std::string::npos);
  // Second: the screen has scrolled up to line 39 on row 24.
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowOf(screens[1], row), ImportRow(15 + row)) << row;
  // The closing pause: the rest of the lines, the frame bottom, the banner
  // and the row of one blank.
  for (int row = 1; row <= 20; ++row) EXPECT_EQ(RowOf(screens[2], row), ImportRow(25 + row)) << row;
  EXPECT_EQ(RowOf(screens[2], 21), "\xC0" + std::string(78, '\xC4') + "\xD9");
  EXPECT_EQ(RowOf(screens[2], 22), "Yarrowick Chronicle v2.00" + std::string(55, ' '));
  EXPECT_EQ(RowOf(screens[2], 23), std::string(80, ' '));
  EXPECT_EQ(RowOf(screens[2], 24), std::string(80, ' '));
  for (const std::string& screen : screens) {
    EXPECT_EQ(RowOf(screen, 25).substr(0, sizeof kMorePrompt - 1), kMorePrompt);
    ExpectFramedRowsWhole(screen, "pause");
  }
  EXPECT_EQ(Trimmed(shown.console, 24), kOldNews);
  EXPECT_EQ(Trimmed(shown.console, 22), "Yarrowick Chronicle v2.00");
  EXPECT_EQ(shown.console.At(20, 1).attr, 0x10);
  EXPECT_EQ(shown.console.At(20, 6).attr, 0x1F);
  EXPECT_EQ(shown.console.At(20, 80).attr, 0x19);
  EXPECT_EQ(shown.console.At(24, 1).attr, 0x0F);  // the old news starts in the block's last colours
}

// Macros take the columns the caller sees: the rows a board shows keep their
// bar in column 80 whatever macros the text holds.
TEST_F(BlockView, MacrosTakeTheColumnsACallerSees) {
  const struct {
    const char* name;
    std::string text;
    std::string line;  // as the row holds it
    long fill;         // blanks after it, before the closing bar
    bool cut;
  } cases[] = {
      {"WidthForm", "Hello @FIRST:12@!", "Hello @FIRST:12@!", 55, false},
      {"JustifiedWidths", "@FIRST:12C@ and @USER:20R@", "@FIRST:12C@ and @USER:20R@", 37, false},
      {"ActionsShowNothing",
       "@BEEP@@PAUSE@@WAIT@@CLREOL@@POFF@@PON@@QOFF@@QON@@XON@@XOFF@@MORE@@AUTOMORE@@DELAY:10@ news",
       "@BEEP@@PAUSE@@WAIT@@CLREOL@@POFF@@PON@@QOFF@@QON@@XON@@XOFF@@MORE@@AUTOMORE@@DELAY:10@ news", 69, false},
      {"PositionFromColumnSix", "@POS:40@x", "@POS:40@x", 39, false},
      {"PositionAlreadyPassed", "ab@POS:3@c", "ab@POS:3@c", 71, false},
      {"PositionToTheLastColumn", "@POS:75@|", "@POS:75@|", 4, false},
      {"WidthPastTheFrameIsCutWhole", std::string(60, 'x') + "@FIRST:12@", std::string(60, 'x'), 14, true},
      {"PositionPastTheFrameIsCutWhole", "x@POS:80@y", "x", 73, true},
      {"UnknownAndMalformedStayText", "@NOSUCH@ @FIRST:0@", "@NOSUCH@ @FIRST:0@", 56, false},
      {"TabAfterAWidth", "@FIRST:10@\tz", "@FIRST:10@      z", 57, false},
  };
  FixedClock clock("03-14-2026", "09:30:00");
  SampleCaller caller(clock);
  for (const auto& c : cases) {
    run_ = RunState();
    run_.settings.TimeFormat = 24;
    const std::string block = ImportedBlock(c.text + "\r\n");
    const std::string row = "@X10" + kBar + "    @X1F" + c.line + std::string(static_cast<size_t>(c.fill), ' ') + "@X19" + kBar;
    EXPECT_NE(block.find("\xBF" + row + "@X10\xC0"), std::string::npos) << c.name;
    EXPECT_EQ(run_.ImportLoss.cutLines, c.cut ? std::vector<long>{1} : std::vector<long>{}) << c.name;

    Shown shown(std::deque<ScriptedKey>(8, "\r"), {.caller = &caller});
    Show(shown, block);
    ExpectFramedRowsWhole(shown.console.Snapshot(), c.name);
    EXPECT_EQ(shown.console.RowText(6).substr(79), kBar) << c.name;
  }
}

TEST_F(BlockView, TypedMacrosTakeTheColumnsACallerSees) {
  run_.NewsTitle = "News for @FIRST:10@";
  run_.NewsLines[1] = "@POS:40@x";
  run_.NewsLines[2] = "Hi @FIRST:8R@, @BEEP@welcome";
  run_.NewsLines[3] = std::string(70, 'y') + "@FIRST:9@";  // past the row: cut
  // As the editor saves its rows: blanks to column 78, which a width form
  // pushes past the row's end; only text past it is a cut.
  const auto saved = [](std::string line) { return line + std::string(76 - line.size(), ' '); };
  run_.NewsLines[4] = saved("@FIRST:20@ and more");
  run_.NewsLines[5] = saved(std::string(60, 'z') + "@FIRST:20@");  // past the row: cut
  const std::string block = Block(WriteEditorBlock);
  EXPECT_NE(block.find("Title: News for @FIRST:10@" + std::string(48, ' ') + "@X19"), std::string::npos);
  EXPECT_NE(block.find(" @X1F@POS:40@x" + std::string(39, ' ') + "@X19"), std::string::npos);
  EXPECT_NE(block.find(" @X1FHi @FIRST:8R@, @BEEP@welcome" + std::string(57, ' ') + "@X19"), std::string::npos);
  EXPECT_NE(block.find(" @X1F" + std::string(70, 'y') + std::string(7, ' ') + "@X19"), std::string::npos);
  EXPECT_EQ(TextLossNote(run_), "yarchrn: typed news: lines 3, 5 cut at 76 columns\n");

  FixedClock clock("03-14-2026", "09:30:00");
  SampleCaller caller(clock);
  Shown shown({"\r"}, {.caller = &caller});
  Show(shown, block);
  ExpectFramedRowsWhole(shown.console.Snapshot(), "typed");
  EXPECT_EQ(shown.console.RowText(8).substr(39, 1), "x");
}

// Typed "@DELAY:nn@" codes, the title's among them, that keep a caller
// waiting more than a minute in all are told, naming the row that takes
// the wait past it.
TEST_F(BlockView, TypedDelaysOfMoreThanAMinuteInAllAreTold) {
  const struct {
    const char* name;
    std::string title;
    std::vector<std::string> lines;
    std::string note;
  } cases[] = {
      {"AMinute", "News", {"@DELAY:200@", "", "@DELAY:200@@DELAY:200@"}, ""},
      {"PastItOnTheThirdLine", "News", {"@DELAY:200@", "x", "@DELAY:200@@DELAY:201@ y"},
       "yarchrn: typed news line 3: the @DELAY codes add up to 1 min 0.1 s at log-on\n"},
      {"TheTitleAlone", "@DELAY:255@@DELAY:255@@DELAY:255@", {"@DELAY:5@"},
       "yarchrn: the title: the @DELAY codes add up to 1 min 17 s at log-on\n"},
  };
  for (const auto& c : cases) {
    run_ = RunState();
    run_.NewsTitle = c.title;
    for (size_t j = 0; j < c.lines.size(); ++j) run_.NewsLines[static_cast<long>(j) + 1] = c.lines[j];
    EXPECT_EQ(TextLossNote(run_), c.note) << c.name;
  }
}

TEST_F(BlockView, AnInformationMacroWithoutAWidthIsToldOnce) {
  const std::string block = ImportedBlock("Hello @USER@\r\nplain\r\n@CITY@ and @USER@\r\n");
  EXPECT_NE(block.find("@X1FHello @USER@" + std::string(62, ' ') + "@X19"), std::string::npos);
  EXPECT_EQ(TextLossNote(run_),
            "yarchrn: " + Path("news.txt") +
                ": lines 1, 3 hold an information macro without a width (such as @USER@), which the frame counts as"
                " written; a width (@USER:20@) keeps the frame\n");
}

}  // namespace
}  // namespace yarchrn::testing
