// FieldInput on the console model with scripted keys.
#include "screen/field_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/terminal/scan_codes.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

namespace yarchrn {
namespace {

class FieldInputTest : public ::testing::Test {
 protected:
  Text Run(const std::vector<Key>& keys, int row, int column, int maxLength, const Text& initial) {
    for (const Key& k : keys) keyboard.Push(k);
    Text result = FieldInput(platform, Colours{15, 0}, {row, column, maxLength}, initial);
    EXPECT_EQ(keyboard.Left(), 0u) << "every key is taken, ignored ones included";
    return result;
  }
  // Columns first to last of one row.
  Text Shown(int row, int first, int last) const { return console.RowText(row).substr(first - 1, last - first + 1); }

  Console console;
  ScriptedKeyboard keyboard;
  FixedClock clock{"01-02-2026", "03:04:05"};
  Files files;
  Platform platform{console, keyboard, clock, files};
};

struct FieldCase {
  const char* name;
  std::vector<Key> keys;
  int maxLength;
  Text initial;
  Text result;
  Text shown;  // row 9 from column 12 (the column argument) on, 6 columns
  int cursorColumn;
};

TEST_F(FieldInputTest, KeysGiveTextAndScreen) {
  const FieldCase cases[] = {
      {"enter_at_once", Chars("\r"), 60, "", "", "      ", 13},
      {"two_letters", Chars("ab\r"), 60, "", "ab", " ab   ", 15},
      {"three_blanks", Chars("   \r"), 60, "", "", "      ", 16},
      {"blanks_trimmed_both_ends", Chars(" ab \r"), 60, "", "ab", "  ab  ", 17},
      {"backspace_then_letter", Chars("ab\bc\r"), 60, "", "ac", " ac   ", 15},
      {"all_erased_then_enter", Chars("a\b\r"), 60, "", "", "      ", 13},
      {"backspace_on_empty_field", Chars("\b\bx\r"), 60, "", "x", " x    ", 14},
      {"max_1_second_key_ignored", Chars("xy\r"), 1, "", "x", " x    ", 13},
      {"max_1_backspace_erases", Chars("x\b\r"), 1, "", "", "      ", 13},
      {"max_1_backspace_then_other", Chars("x\bz\r"), 1, "", "z", " z    ", 13},
      {"max_2_full_backspace_replaces_last", Chars("abc\bd\r"), 2, "", "ad", " ad   ", 14},
      {"initial_text", Chars("\r"), 60, "abc", "abc", "abc   ", 15},
      {"initial_text_then_more", Chars("d\r"), 60, "abc", "abcd", "abcd  ", 16},
      {"initial_text_backspace", Chars("\b\r"), 60, "abc", "ab", "ab    ", 14},
      {"glyphs_of_control_codes_kept", Chars("\x01\x06\x10\x19\r"), 60, "", "\x01\x06\x10\x19",
       " \x01\x06\x10\x19 ", 17},
      {"ctrl_l_takes_no_position", Chars("a\x0c" "b\r"), 60, "", "ab", " ab   ", 15},
      {"ctrl_l_in_a_full_field", Chars("a\x0c\r"), 1, "", "a", " a    ", 13},
  };
  for (const FieldCase& c : cases) {
    console = Console();
    EXPECT_EQ(Run(c.keys, 9, 12, c.maxLength, c.initial), c.result) << c.name;
    EXPECT_EQ(Shown(9, 12, 17), c.shown) << c.name;
    EXPECT_EQ(console.Row(), 9) << c.name;
    EXPECT_EQ(console.Column(), c.cursorColumn) << c.name;
  }
}

TEST_F(FieldInputTest, SixtyColumnsFromColumnThirteenAndTheSixtyFirstKeyIgnored) {
  std::vector<Key> keys(60, Char('a'));
  keys.push_back(Char('b'));
  keys.push_back(kKeyEnter);
  EXPECT_EQ(Run(keys, 9, 12, 60, ""), Text(60, 'a'));
  EXPECT_EQ(Shown(9, 13, 72), Text(60, 'a'));
  EXPECT_EQ(Shown(9, 73, 73), " ");
  EXPECT_EQ(console.Column(), 72) << "the cursor rests on the last character";
}

// However the caller left the cursor, it shows where typing goes on.
TEST_F(FieldInputTest, FieldColoursStayAndTheCursorShows) {
  for (Cursor visibility : {Cursor::Hidden, Cursor::Shown}) {
    console = Console();
    console.MoveCursor(1, 1, visibility);
    console.SetColours(7, 4);
    EXPECT_EQ(Run(Chars("a\b\bb\r"), 23, 40, 1, ""), "b");
    EXPECT_EQ(console.At(23, 41).ch, 'b');
    EXPECT_EQ(console.At(23, 41).attr, 0x0F);
    EXPECT_EQ(console.At(23, 40), Cell{}) << "the anchor column is never written";
    EXPECT_EQ(console.Foreground(), 15);
    EXPECT_EQ(console.Background(), 0);
    EXPECT_TRUE(console.CursorVisible());
  }
}

TEST_F(FieldInputTest, BackspaceOnEmptyFieldPrintsBlankInFieldColours) {
  console.MoveCursor(9, 13);
  console.PrintText("#");
  EXPECT_EQ(Run(Chars("\b\r"), 9, 12, 60, ""), "");
  EXPECT_EQ(console.At(9, 13), (Cell{' ', 0x0F}));
  EXPECT_EQ(console.Column(), 13);
}

// A field never takes a key that a caller's terminal would act on or drop:
// the key beeps, takes no position and prints nothing.
TEST_F(FieldInputTest, RefusedKeysBeepAndTakeNoPosition) {
  const struct {
    const char* name;
    Key key;
  } refused[] = {
      {"up", kKeyUp},          {"f1", Key::Extended(kF1)}, {"ctrl_at", Key::Extended(kCtrlAt)}, {"bell", Char('\x07')},
      {"tab", kKeyTab},        {"line_feed", Char('\n')}, {"vertical_tab", Char('\x0b')},      {"ctrl_z", Char('\x1a')},
      {"esc", kKeyEsc},        {"right_28", Char('\x1c')}, {"left_29", Char('\x1d')},          {"up_30", Char('\x1e')},
      {"down_31", Char('\x1f')}, {"refused_character", kRefusedCharacter},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    console = Console();
    console.MoveCursor(9, 14);
    console.PrintText("###");
    EXPECT_EQ(Run({Char('a'), c.key, Char('b'), kKeyEnter}, 9, 12, 60, ""), "ab");
    EXPECT_EQ(Shown(9, 13, 15), "ab#");
    EXPECT_EQ(console.Row(), 9);
    EXPECT_EQ(console.BeepCount(), 1);
  }
}

TEST_F(FieldInputTest, EscAsTheAnswerEndsTheFieldAtOnce) {
  for (const std::vector<Key>& keys : {std::vector<Key>{kKeyEsc}, std::vector<Key>{Char('s'), kKeyEsc}}) {
    console = Console();
    for (const Key& k : keys) keyboard.Push(k);
    EXPECT_EQ(FieldInput(platform, Colours{15, 0}, {.row = 23, .column = 40, .maxLength = 1}, "", EscInField::Answers),
              "\x1b");
    EXPECT_EQ(keyboard.Left(), 0u);
    EXPECT_EQ(console.BeepCount(), 0);
  }
}

}  // namespace
}  // namespace yarchrn
