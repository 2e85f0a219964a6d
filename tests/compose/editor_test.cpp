// EditNews on the console model with scripted keys: the form's cells and
// colours, each key in the grid, the title and the menu, what is saved.
#include "compose/editor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/run/fatal.h"
#include "screen/keys.h"
#include "screen/paint.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

namespace yarchrn {
namespace {

const Key kEnter = Char('\r'), kEsc = Char('\x1b'), kBackspace = Char('\b'), kTab = Char('\t');

// A scripted keyboard that keeps a copy of the screen at every wait, so a
// test can look at the form, the cursor and the menu as the operator saw them.
class WatchingKeyboard : public ScriptedKeyboard {
 public:
  explicit WatchingKeyboard(const Console& console) : console_(console) {}
  Key WaitKey() override {
    seen.push_back(console_);
    return ScriptedKeyboard::WaitKey();
  }
  // The screens seen while the key loop waited: the cursor in the grid
  // (the title is on row 9, the menu on row 23).
  std::vector<Console> LoopWaits() const {
    std::vector<Console> loop;
    for (const Console& c : seen)
      if (c.Row() >= kGridFirstRow && c.Row() <= kGridLastRow) loop.push_back(c);
    return loop;
  }
  std::vector<Console> seen;

 private:
  const Console& console_;
};

struct Position {
  int row, column;
  bool operator==(const Position&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Position& p) {
  return out << "(" << p.row << "," << p.column << ")";
}

class EditNewsTest : public ::testing::Test {
 protected:
  EditNewsTest() {
    // What start-up leaves: a black screen and a blank grid.
    for (auto& row : run->EditGrid) row.fill(' ');
    ClearToColour(console, 0);
  }

  void Type(const std::vector<Key>& keys) {
    for (const Key& k : keys) keyboard.Push(k);
  }
  // Title keys, then editing keys, then the save answer.
  void EditAndSave(const std::vector<Key>& title, const std::vector<Key>& keys, Key answer = Char('s')) {
    Type(title);
    Type(keys);
    Type({kEsc, answer, kEnter});
    EditNews(platform, *run);
    EXPECT_EQ(keyboard.Left(), 0u);
  }
  // A fresh screen, keyboard and grid for the next case of a table.
  void StartAgain() {
    console = Console();
    keyboard.seen.clear();
    run = std::make_unique<RunState>();
    for (auto& row : run->EditGrid) row.fill(' ');
  }
  // Keys that take the cursor from row 10, column 3 to a cell.
  static std::vector<Key> MovesTo(int row, int column) {
    std::vector<Key> keys(row - 10, Key::Extended(kDown));
    keys.insert(keys.end(), column - 3, Key::Extended(kRight));
    return keys;
  }
  Position LastLoopPosition() const {
    const Console c = keyboard.LoopWaits().back();
    return {c.Row(), c.Column()};
  }
  Text Screen(int row, int first, int last) const {
    return console.RowText(row).substr(first - 1, last - first + 1);
  }

  Console console;
  WatchingKeyboard keyboard{console};
  FixedClock clock{"01-02-2026", "03:04:05"};
  Files files;
  Platform platform{console, keyboard, clock, files};
  std::unique_ptr<RunState> run = std::make_unique<RunState>();
};

const Text kBlankLine(76, ' ');

// ---- the form -------------------------------------------------------------

TEST_F(EditNewsTest, FormCellsAndColours) {
  console.MoveCursor(25, 1);
  console.PrintText("row 25 is left alone");
  const Cell row25 = console.At(25, 1);
  EditAndSave({kEnter}, {});

  // The screen while the title is awaited.
  const Console& form = keyboard.seen.front();
  Cell want[26][81];
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 80; ++c) want[r][c] = Cell{' ', 0x07};
  auto put = [&](int row, int column, const Text& text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i) want[row][column + i] = Cell{static_cast<uint8_t>(text[i]), attr};
  };
  auto frame = [&](int top, int bottom, uint8_t lit, uint8_t shaded) {
    put(top, 1, "\xDA", lit);
    put(top, 2, Text(78, '\xC4'), lit);
    put(top, 80, "\xBF", shaded);
    for (int r = top + 1; r < bottom; ++r) {
      put(r, 1, "\xB3", lit);
      put(r, 80, "\xB3", shaded);
    }
    put(bottom, 1, "\xC0", lit);
    put(bottom, 2, Text(78, '\xC4'), shaded);
    put(bottom, 80, "\xD9", shaded);
  };
  frame(1, 4, 0x10, 0x19);
  put(2, 2, Text(78, ' '), 0x10);
  put(3, 2, Text(78, ' '), 0x10);
  put(2, 26, "\xAE Yarrowick Chronicle v2.00 \xAF", 0x1E);
  put(3, 22, "Copyright (C) 2026 The yarchrn authors", 0x1A);
  frame(8, 20, 0x40, 0x4C);
  for (int r = 9; r <= 19; ++r) put(r, 2, Text(78, ' '), 0x40);
  put(9, 3, "Title", 0x4E);
  put(9, 9, "\xB3", 0x48);

  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 80; ++c)
      EXPECT_EQ(form.At(r, c), want[r][c]) << "row " << r << " column " << c;
  EXPECT_EQ(form.At(25, 1), row25);
  EXPECT_EQ(form.Row(), 9);
  EXPECT_EQ(form.Column(), 13);
  EXPECT_TRUE(form.CursorVisible()) << "the cursor shows where the title's first character goes";
}

TEST_F(EditNewsTest, TitleIsTypedWhiteOnBlackAndTrimmed) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    Text title;
  } cases[] = {
      {"empty", {kEnter}, ""},
      {"word", {Char('H'), Char('i'), kEnter}, "Hi"},
      {"blanks_trimmed", {Char(' '), Char('H'), Char('i'), Char(' '), kEnter}, "Hi"},
      // Keys that a caller's terminal would act on are refused.
      {"extended_key_refused", {Char('a'), Key::Extended(kF1), Char('b'), kEnter}, "ab"},
      {"esc_tab_and_ctrl_z_refused", {Char('a'), kEsc, kTab, Char('\x1a'), Char('b'), kEnter}, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run = std::make_unique<RunState>();
    for (auto& row : run->EditGrid) row.fill(' ');
    console = Console();
    ClearToColour(console, 0);
    keyboard.seen.clear();
    EditAndSave(c.keys, {});
    EXPECT_EQ(run->NewsTitle, c.title);
    EXPECT_EQ(run->FieldResult, "s") << "the menu answer was the latest field";
  }
  EXPECT_EQ(console.At(9, 13), (Cell{'a', 0x0F}));
  EXPECT_EQ(console.At(9, 14), (Cell{'b', 0x0F}));
  EXPECT_EQ(console.BeepCount(), 3);
}

TEST_F(EditNewsTest, SixtyOneTitleKeysKeepSixty) {
  std::vector<Key> title(61, Char('t'));
  title.push_back(kEnter);
  EditAndSave(title, {});
  EXPECT_EQ(run->NewsTitle, Text(60, 't'));
  EXPECT_EQ(Screen(9, 13, 72), Text(60, 't'));
  EXPECT_EQ(console.At(9, 73), (Cell{' ', 0x40}));
}

TEST_F(EditNewsTest, KeyLoopStartsAtRowTenColumnThreeWithCursorShown) {
  EditAndSave({kEnter}, {});
  ASSERT_FALSE(keyboard.LoopWaits().empty());
  const Console first = keyboard.LoopWaits().front();
  EXPECT_EQ((Position{first.Row(), first.Column()}), (Position{10, 3}));
}

// ---- the key table --------------------------------------------------------

struct MoveCase {
  const char* name;
  Position from;
  Key key;
  Position to;
};

TEST_F(EditNewsTest, KeysMoveTheCursor) {
  const MoveCase cases[] = {
      {"up", {11, 5}, Key::Extended(kUp), {10, 5}},
      {"up_on_row_10", {10, 5}, Key::Extended(kUp), {10, 5}},
      {"down", {18, 5}, Key::Extended(kDown), {19, 5}},
      {"down_on_row_19", {19, 5}, Key::Extended(kDown), {19, 5}},
      {"left", {12, 40}, Key::Extended(kLeft), {12, 39}},
      {"left_in_column_3_goes_up", {11, 3}, Key::Extended(kLeft), {10, 78}},
      {"left_on_row_10_column_3", {10, 3}, Key::Extended(kLeft), {10, 3}},
      {"right", {12, 40}, Key::Extended(kRight), {12, 41}},
      {"right_in_column_78_goes_down", {18, 78}, Key::Extended(kRight), {19, 3}},
      {"right_on_row_19_column_78", {19, 78}, Key::Extended(kRight), {19, 78}},
      {"home", {12, 40}, Key::Extended(kHome), {12, 3}},
      {"end_on_an_empty_row", {12, 40}, Key::Extended(kEnd), {12, 3}},
      {"page_up_keeps_column", {15, 40}, Key::Extended(kPageUp), {10, 40}},
      {"page_down_keeps_column", {12, 40}, Key::Extended(kPageDown), {19, 40}},
      {"enter", {12, 40}, kEnter, {13, 3}},
      {"enter_on_row_19", {19, 40}, kEnter, {19, 40}},
      {"shift_tab", {12, 6}, Key::Extended(kShiftTab), {12, 3}},
      {"shift_tab_from_column_5", {12, 5}, Key::Extended(kShiftTab), {12, 5}},
      {"shift_tab_never_changes_row", {13, 3}, Key::Extended(kShiftTab), {13, 3}},
      {"insert", {12, 40}, Key::Extended(kInsert), {12, 40}},
      {"delete", {12, 40}, Key::Extended(kDelete), {12, 40}},
      {"backspace", {12, 40}, kBackspace, {12, 39}},
      {"backspace_in_column_3", {12, 3}, kBackspace, {12, 3}},
      {"key_code_0_ignored", {12, 40}, Char('\0'), {12, 40}},
      {"letter", {12, 40}, Char('x'), {12, 41}},
      {"letter_in_column_77", {12, 77}, Char('x'), {12, 78}},
      {"letter_in_column_78_wraps", {12, 78}, Char('x'), {13, 3}},
      {"letter_on_row_18_column_78", {18, 78}, Char('x'), {19, 3}},
      {"letter_in_last_cell_stays", {19, 78}, Char('x'), {19, 78}},
      {"extended_key_not_in_table_refused", {12, 40}, Key::Extended(kF1), {12, 40}},
      {"ctrl_z_refused", {12, 40}, Char('\x1a'), {12, 40}},
      {"ctrl_l_redraws", {12, 40}, Char('\x0c'), {12, 40}},
      // Ctrl+C at a terminal interrupts; from redirected keys it is a heart.
      {"character_3_is_a_glyph", {12, 40}, Char('\x03'), {12, 41}},
      // The Tab rule.
      {"tab", {12, 3}, kTab, {12, 6}},
      {"tab_from_74", {12, 74}, kTab, {12, 77}},
      {"tab_from_75_wraps", {12, 75}, kTab, {13, 3}},
      {"tab_from_77_wraps", {10, 77}, kTab, {11, 3}},
      {"tab_row_16_wraps_to_17", {16, 75}, kTab, {17, 3}},
      {"tab_row_17", {17, 74}, kTab, {17, 77}},
      {"tab_row_17_from_75_to_18_6", {17, 75}, kTab, {18, 6}},
      {"tab_row_17_from_76_to_18_6", {17, 76}, kTab, {18, 6}},
      {"tab_row_18_from_3", {18, 3}, kTab, {18, 9}},
      {"tab_row_18_from_72", {18, 72}, kTab, {18, 78}},
      {"tab_row_18_from_73", {18, 73}, kTab, {18, 76}},
      {"tab_row_18_from_75", {18, 75}, kTab, {18, 78}},
      {"tab_row_18_from_76", {18, 76}, kTab, {18, 78}},
      {"tab_row_19_from_3", {19, 3}, kTab, {19, 9}},
      {"tab_row_19_from_77", {19, 77}, kTab, {19, 78}},
      {"tab_row_19_from_78", {19, 78}, kTab, {19, 78}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    console = Console();
    keyboard.seen.clear();
    std::vector<Key> keys = MovesTo(c.from.row, c.from.column);
    keys.push_back(c.key);
    EditAndSave({kEnter}, keys);
    const std::vector<Console> loop = keyboard.LoopWaits();
    ASSERT_EQ(loop.size(), keys.size() + 1);
    const Console& before = loop[loop.size() - 2];
    ASSERT_EQ((Position{before.Row(), before.Column()}), c.from);
    EXPECT_EQ(LastLoopPosition(), c.to);
  }
}

TEST_F(EditNewsTest, MovingKeysLeaveGridAndScreenAlone) {
  EditAndSave({kEnter}, {Key::Extended(kDown), Key::Extended(kRight), kTab, Key::Extended(kShiftTab), Key::Extended(kEnd),
                         Key::Extended(kHome), Key::Extended(kPageDown), Key::Extended(kPageUp), Key::Extended(kInsert),
                         Key::Extended(kDelete), kEnter, Key::Extended(kLeft), Key::Extended(kUp), Char('\0')});
  const Console first = keyboard.LoopWaits().front();
  const Console last = keyboard.LoopWaits().back();
  for (int r = 10; r <= 19; ++r) EXPECT_EQ(last.RowText(r), first.RowText(r)) << r;
  for (int line = 1; line <= 10; ++line) EXPECT_EQ(run->NewsLines[line], kBlankLine) << line;
}

// ---- typing, Backspace and saving -------------------------------------------

TEST_F(EditNewsTest, FiveLettersSaveAsSeventySixCharacterLines) {
  EditAndSave({kEnter}, {Char('a'), Char('b'), Char('c'), Char('d'), Char('e')});
  EXPECT_EQ(run->NewsLines[1], "abcde" + Text(71, ' '));
  for (int line = 2; line <= 10; ++line) EXPECT_EQ(run->NewsLines[line], kBlankLine) << line;
  for (int line = 11; line <= kMaxNewsLines; ++line) ASSERT_EQ(run->NewsLines[line], "") << line;
  EXPECT_EQ(Screen(10, 3, 7), "abcde");
  EXPECT_EQ(console.At(10, 3).attr, 0x07) << "typed cells are light grey on black";
  EXPECT_EQ(console.At(10, 8), (Cell{' ', 0x40})) << "untouched cells stay red";
}

TEST_F(EditNewsTest, ColumnsSeventySevenAndSeventyEightAreSavedAsShown) {
  std::vector<Key> keys = MovesTo(12, 75);
  keys.insert(keys.end(), {Char('w'), Char('x'), Char('y'), Char('z'), Char('n')});
  EditAndSave({kEnter}, keys);
  EXPECT_EQ(Screen(12, 75, 78), "wxyz");
  EXPECT_EQ(run->EditGrid[12][77], 'y');
  EXPECT_EQ(run->EditGrid[12][78], 'z');
  EXPECT_EQ(run->EditGrid[13][3], 'n') << "typing in column 78 moves to the next row";
  EXPECT_EQ(run->NewsLines[3], Text(72, ' ') + "wxyz");
  EXPECT_EQ(run->NewsLines[4], "n" + Text(75, ' '));
}

TEST_F(EditNewsTest, LastCellTakesEveryKeyTypedThere) {
  std::vector<Key> keys = MovesTo(19, 76);
  keys.insert(keys.end(), {Char('p'), Char('q'), Char('r'), Char('s')});
  EditAndSave({kEnter}, keys);
  EXPECT_EQ(Screen(19, 76, 78), "pqs");
  EXPECT_EQ(run->EditGrid[19][78], 's');
  EXPECT_EQ(run->NewsLines[10], Text(73, ' ') + "pqs");
  EXPECT_EQ(LastLoopPosition(), (Position{19, 78}));
}

TEST_F(EditNewsTest, BackspaceErasesOnScreenAndInGrid) {
  EditAndSave({kEnter}, {Char('a'), Char('b'), Char('c'), Char('d'), Char('e'), kBackspace, kBackspace});
  EXPECT_EQ(Screen(10, 3, 7), "abc  ");
  for (int c : {6, 7}) {
    EXPECT_EQ(console.At(10, c).ch, ' ');
    EXPECT_EQ(console.At(10, c).attr & 0x70, 0) << "an erased cell shows black";
    EXPECT_EQ(run->EditGrid[10][c], ' ');
  }
  EXPECT_EQ(run->NewsLines[1], "abc" + Text(73, ' '));
}

TEST_F(EditNewsTest, BackspaceOnAnUntypedCellBlanksIt) {
  std::vector<Key> keys = MovesTo(11, 10);
  keys.push_back(kBackspace);
  EditAndSave({kEnter}, keys);
  EXPECT_EQ(console.At(11, 9).ch, ' ');
  EXPECT_EQ(console.At(11, 9).attr & 0x70, 0);
  EXPECT_EQ(console.At(11, 10), (Cell{' ', 0x40}));
}

TEST_F(EditNewsTest, BackspaceInColumnThreeChangesNothing) {
  EditAndSave({kEnter}, {Char('a'), Key::Extended(kLeft), kBackspace, Key::Extended(kDown), kBackspace});
  EXPECT_EQ(console.At(10, 3), (Cell{'a', 0x07}));
  EXPECT_EQ(console.At(11, 3), (Cell{' ', 0x40}));
  EXPECT_EQ(run->NewsLines[1], "a" + Text(75, ' '));
}

TEST_F(EditNewsTest, TypingOverReplacesTheCell) {
  EditAndSave({kEnter}, {Char('a'), Char('b'), Key::Extended(kLeft), Key::Extended(kLeft), Char('X'), Key::Extended(kEnd), Char('q')});
  EXPECT_EQ(run->NewsLines[1], "Xbq" + Text(73, ' ')) << "End goes on after the text";
}

// Keys that type into a row from column 3 ("_" leaves a cell untouched),
// then go to a column of that row.
std::vector<Key> Typing(int row, const Text& cells, int thenTo) {
  std::vector<Key> keys = {Key::Extended(kPageUp), Key::Extended(kHome)};
  keys.insert(keys.end(), row - 10, Key::Extended(kDown));
  for (char c : cells) keys.push_back(c == '_' ? Key::Extended(kRight) : Char(c));
  // Typing in column 78 may have left the row: back to its column 3.
  keys.insert(keys.end(), {Key::Extended(kPageUp), Key::Extended(kHome)});
  keys.insert(keys.end(), row - 10, Key::Extended(kDown));
  keys.insert(keys.end(), thenTo - 3, Key::Extended(kRight));
  return keys;
}

TEST_F(EditNewsTest, EndGoesAfterTheLastNonBlank) {
  const struct {
    const char* name;
    Text cells;  // row 12 from column 3
    int from;    // the column End is pressed in
    int to;
  } cases[] = {
      {"empty row", "", 40, 3},
      {"after the text", "abc", 4, 6},
      {"blanks inside count as text", "a  b", 3, 7},
      {"trailing typed blanks do not", "ab   ", 3, 5},
      {"from beyond the text", "ab", 60, 5},
      {"text to column 77", Text(74, '_') + "y", 3, 78},
      {"text in column 78", Text(75, '_') + "z", 3, 78},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartAgain();
    std::vector<Key> keys = Typing(12, c.cells, c.from);
    keys.push_back(Key::Extended(kEnd));
    EditAndSave({kEnter}, keys);
    EXPECT_EQ(LastLoopPosition(), (Position{12, c.to}));
  }
}

// Delete pulls the rest of the row left; the characters move, the colours
// stay with their cells.
TEST_F(EditNewsTest, DeleteRemovesTheCharacterUnderTheCursor) {
  const uint8_t typed = 0x07, red = 0x40;
  const struct {
    const char* name;
    Text cells;   // row 11 from column 3
    int at;       // the column Delete is pressed in
    Text line;    // NewsLines(2) afterwards
    Text screen;  // columns 3 to 8 afterwards
    uint8_t attrs[6];
  } cases[] = {
      {"inside the text", "abcde", 4, "acde" + Text(72, ' '), "acde  ", {typed, typed, typed, typed, typed, red}},
      {"the last character", "abc", 5, "ab" + Text(74, ' '), "ab    ", {typed, typed, typed, red, red, red}},
      {"after the text", "ab", 6, "ab" + Text(74, ' '), "ab    ", {typed, typed, red, red, red, red}},
      {"across untouched cells", "a__b", 3, "  b" + Text(73, ' '), "  b   ", {typed, red, red, typed, red, red}},
      {"empty row", "", 3, Text(76, ' '), "      ", {red, red, red, red, red, red}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartAgain();
    std::vector<Key> keys = Typing(11, c.cells, c.at);
    keys.push_back(Key::Extended(kDelete));
    EditAndSave({kEnter}, keys);
    EXPECT_EQ(run->NewsLines[2], c.line);
    EXPECT_EQ(Screen(11, 3, 8), c.screen);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(console.At(11, 3 + i).attr, c.attrs[i]) << "column " << 3 + i;
    EXPECT_EQ(LastLoopPosition(), (Position{11, c.at})) << "the cursor stays";
  }
}

TEST_F(EditNewsTest, DeleteAtTheEndOfTheRowLetsABlankIn) {
  std::vector<Key> keys = Typing(13, Text(74, '_') + "yz", 77);
  keys.push_back(Key::Extended(kDelete));
  EditAndSave({kEnter}, keys);
  EXPECT_EQ(run->NewsLines[4], Text(74, ' ') + "z ");
  EXPECT_EQ(console.At(13, 77), (Cell{'z', 0x07}));
  EXPECT_EQ(console.At(13, 78), (Cell{' ', 0x07})) << "a typed cell keeps its colours";
  EXPECT_EQ(LastLoopPosition(), (Position{13, 77}));
  EXPECT_EQ(console.At(13, 79), (Cell{' ', 0x40})) << "the frame's inside is not touched";
}

// Each of these would break the block or the form: Ctrl+Z ends the block in
// the text-mode join, the console's control codes move or beep instead of
// showing, character 0 is dropped by callers' terminals, and callers'
// terminals answer Ctrl+E, switch their character set on Ctrl+N and Ctrl+O,
// stop and restart on Ctrl+S and Ctrl+Q and cancel a sequence on Ctrl+X.
TEST_F(EditNewsTest, KeysThatWouldBreakTheNewsAreRefusedWithABeep) {
  const struct {
    const char* name;
    Key key;
  } refused[] = {
      {"f1", Key::Extended(kF1)}, {"f12", Key::Extended(kF12)}, {"ctrl_at", Key::Extended(kCtrlAt)},
      {"bell", Char('\x07')},         {"line_feed", Char('\x0a')},      {"vertical_tab", Char('\x0b')},
      {"ctrl_z", Char('\x1a')},       {"right_28", Char('\x1c')},       {"left_29", Char('\x1d')},
      {"up_30", Char('\x1e')},        {"down_31", Char('\x1f')},        {"ctrl_e", Char('\x05')},
      {"ctrl_n", Char('\x0e')},       {"ctrl_o", Char('\x0f')},         {"ctrl_q", Char('\x11')},
      {"ctrl_s", Char('\x13')},       {"ctrl_x", Char('\x18')},         {"club_suit", kRefusedCharacter},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    StartAgain();
    EditAndSave({kEnter}, {Char('a'), c.key, Char('b')});
    EXPECT_EQ(run->NewsLines[1], "ab" + Text(74, ' '));
    EXPECT_EQ(console.BeepCount(), 1);
    EXPECT_EQ(console.At(10, 4), (Cell{'b', 0x07}));
  }
}

TEST_F(EditNewsTest, EveryOtherCharacterIsStored) {
  Text glyphs;
  for (int code = 1; code <= 255; ++code) {
    if (!IsRefusedByte(static_cast<uint8_t>(code)) && code != 8 && code != 9 && code != 12 && code != 13 &&
        code != 27)
      glyphs += static_cast<char>(code);
  }
  ASSERT_EQ(glyphs.substr(0, 8), "\x01\x02\x03\x04\x06\x10\x12\x14");
  std::vector<Key> keys;
  // Typing in column 78 goes on in column 3 of the next row.
  for (size_t i = 0; i < glyphs.size(); ++i) keys.push_back(Char(glyphs[i]));
  EditAndSave({kEnter}, keys);
  Text saved;
  for (int line = 1; line <= 4; ++line) saved += run->NewsLines[line];
  EXPECT_EQ(saved.substr(0, glyphs.size()), glyphs);
  EXPECT_EQ(console.BeepCount(), 0);
}

TEST_F(EditNewsTest, CtrlLAsksForTheWholeScreenAndStoresNothing) {
  EditAndSave({Char('T'), Char('\x0c'), Char('i'), kEnter}, {Char('a'), Char('\x0c'), Char('b')});
  EXPECT_EQ(run->NewsTitle, "Ti");
  EXPECT_EQ(run->NewsLines[1], "ab" + Text(74, ' '));
  EXPECT_EQ(console.RedrawCount(), 2);
  EXPECT_EQ(console.BeepCount(), 0);
  EXPECT_EQ(console.At(9, 13), (Cell{'T', 0x0F})) << "the form is not cleared";
}

// ---- the menu -------------------------------------------------------------

TEST_F(EditNewsTest, MenuIsShownAndAnsweredInColumnFortyOne) {
  EditAndSave({kEnter}, {Char('a')});
  // The answer is awaited right after the menu was printed.
  const Console& menu = keyboard.seen[keyboard.seen.size() - 2];
  EXPECT_EQ(menu.RowText(23).substr(9, 27), "(A)bort, (S)ave, (C)ontinue");
  EXPECT_EQ(menu.At(23, 10).attr, 0x0C);
  EXPECT_EQ(menu.Row(), 23);
  EXPECT_EQ(menu.Column(), 41);
  EXPECT_TRUE(menu.CursorVisible()) << "where the answer goes";
  EXPECT_EQ(console.At(23, 41), (Cell{'s', 0x0F}));
}

TEST_F(EditNewsTest, MenuAnswersOtherThanSaveOrAbortContinueEditing) {
  const std::vector<std::vector<Key>> answers = {
      {kEnter}, {Char('c'), kEnter}, {Char('C'), kEnter}, {Char('x'), kEnter}, {Char('q'), Char('s'), kEnter}, {Char('s'), kBackspace, kEnter},
      // Esc closes the menu again, also after a letter.
      {kEsc}, {Char('s'), kEsc}};
  for (const auto& answer : answers) {
    SCOPED_TRACE(::testing::PrintToString(answer));
    StartAgain();
    std::vector<Key> keys = {Char('a'), Key::Extended(kDown), Key::Extended(kHome), kEsc};
    keys.insert(keys.end(), answer.begin(), answer.end());
    keys.push_back(Char('b'));
    EditAndSave({kEnter}, keys);
    // Editing went on where it was: row 11, column 3.
    EXPECT_EQ(run->NewsLines[1], "a" + Text(75, ' '));
    EXPECT_EQ(run->NewsLines[2], "b" + Text(75, ' '));
    // The menu row was blanked, black on black, before the final Esc.
    const Console back = keyboard.LoopWaits().back();
    for (int c = 2; c <= 79; ++c) ASSERT_EQ(back.At(23, c), (Cell{' ', 0x00})) << c;
  }
}

TEST_F(EditNewsTest, SaveAnswerInEitherCase) {
  for (const Key s : {Char('s'), Char('S')}) {
    run = std::make_unique<RunState>();
    for (auto& row : run->EditGrid) row.fill(' ');
    EditAndSave({Char('T'), kEnter}, {Char('z')}, s);
    EXPECT_EQ(run->NewsTitle, "T") << static_cast<char>(s.Char());
    EXPECT_EQ(run->NewsLines[1], "z" + Text(75, ' ')) << static_cast<char>(s.Char());
  }
}

TEST_F(EditNewsTest, AbortClearsToBlackAndEndsTheRunWithStatusZero) {
  for (const Key a : {Char('a'), Char('A')}) {
    SCOPED_TRACE(static_cast<char>(a.Char()));
    console = Console();
    console.MoveCursor(25, 1);
    console.PrintText("kept");
    run = std::make_unique<RunState>();
    for (auto& row : run->EditGrid) row.fill(' ');
    Type({Char('T'), kEnter, Char('x'), kEsc, a, kEnter});
    try {
      EditNews(platform, *run);
      ADD_FAILURE() << "an abort does not return";
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(keyboard.Left(), 0u);
    for (int r = 1; r <= 24; ++r)
      for (int c = 1; c <= 80; ++c) ASSERT_EQ(console.At(r, c), (Cell{' ', 0x07})) << r << "," << c;
    EXPECT_EQ(console.RowText(25).substr(0, 4), "kept");
    for (int line = 1; line <= 10; ++line) EXPECT_EQ(run->NewsLines[line], "") << "nothing saved";
  }
}

}  // namespace
}  // namespace yarchrn
