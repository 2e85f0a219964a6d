#include "screen/field_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/scan_codes.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

namespace yarchrn {
namespace {

class FieldInputTest : public ::testing::Test {
 protected:
  Text Run(std::vector<Text> keys, int row, int column, int maxLength, const Text& initial) {
    for (const Text& k : keys) keyboard.Push(k);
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
  std::vector<Text> keys;
  int maxLength;
  Text initial;
  Text result;
  Text shown;  // row 9 from column 12 (the column argument) on, 6 columns
  int cursorColumn;
};

TEST_F(FieldInputTest, KeysGiveTextAndScreen) {
  const FieldCase cases[] = {
      {"enter_at_once", {"\r"}, 60, "", "", "      ", 13},
      {"two_letters", {"a", "b", "\r"}, 60, "", "ab", " ab   ", 15},
      {"three_blanks", {" ", " ", " ", "\r"}, 60, "", "", "      ", 16},
      {"blanks_trimmed_both_ends", {" ", "a", "b", " ", "\r"}, 60, "", "ab", "  ab  ", 17},
      {"backspace_then_letter", {"a", "b", "\b", "c", "\r"}, 60, "", "ac", " ac   ", 15},
      {"all_erased_then_enter", {"a", "\b", "\r"}, 60, "", "", "      ", 13},
      {"backspace_on_empty_field", {"\b", "\b", "x", "\r"}, 60, "", "x", " x    ", 14},
      {"max_1_second_key_ignored", {"x", "y", "\r"}, 1, "", "x", " x    ", 13},
      {"max_1_backspace_erases", {"x", "\b", "\r"}, 1, "", "", "      ", 13},
      {"max_1_backspace_then_other", {"x", "\b", "z", "\r"}, 1, "", "z", " z    ", 13},
      {"max_2_full_backspace_replaces_last", {"a", "b", "c", "\b", "d", "\r"}, 2, "", "ad", " ad   ", 14},
      {"initial_text", {"\r"}, 60, "abc", "abc", "abc   ", 15},
      {"initial_text_then_more", {"d", "\r"}, 60, "abc", "abcd", "abcd  ", 16},
      {"initial_text_backspace", {"\b", "\r"}, 60, "abc", "ab", "ab    ", 14},
      {"glyphs_of_control_codes_kept", {"\x01", "\x06", "\x10", "\x19", "\r"}, 60, "", "\x01\x06\x10\x19",
       " \x01\x06\x10\x19 ", 17},
      {"ctrl_l_takes_no_position", {"a", "\x0c", "b", "\r"}, 60, "", "ab", " ab   ", 15},
      {"ctrl_l_in_a_full_field", {"a", "\x0c", "\r"}, 1, "", "a", " a    ", 13},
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
  std::vector<Text> keys(60, "a");
  keys.push_back("b");
  keys.push_back("\r");
  EXPECT_EQ(Run(keys, 9, 12, 60, ""), Text(60, 'a'));
  EXPECT_EQ(Shown(9, 13, 72), Text(60, 'a'));
  EXPECT_EQ(Shown(9, 73, 73), " ");
  EXPECT_EQ(console.Column(), 72) << "the cursor rests on the last character";
}

TEST_F(FieldInputTest, FieldColoursStayAndVisibilityIsUntouched) {
  for (long visible : {0L, 1L}) {
    console = Console();
    console.MoveCursor(1, 1, visible);
    console.SetColours(7, 4);
    EXPECT_EQ(Run({"a", "\b", "\b", "b", "\r"}, 23, 40, 1, ""), "b");
    EXPECT_EQ(console.At(23, 41).ch, 'b');
    EXPECT_EQ(console.At(23, 41).attr, 0x0F);
    EXPECT_EQ(console.At(23, 40), Cell{}) << "the anchor column is never written";
    EXPECT_EQ(console.Foreground(), 15);
    EXPECT_EQ(console.Background(), 0);
    EXPECT_EQ(console.CursorVisible(), visible == 1);
  }
}

TEST_F(FieldInputTest, BackspaceOnEmptyFieldPrintsBlankInFieldColours) {
  console.MoveCursor(9, 13);
  console.PrintText("#");
  EXPECT_EQ(Run({"\b", "\r"}, 9, 12, 60, ""), "");
  EXPECT_EQ(console.At(9, 13), (Cell{' ', 0x0F}));
  EXPECT_EQ(console.Column(), 13);
}

// A field never takes a key that a caller's terminal would act on or drop:
// the key beeps, takes no position and prints nothing.
TEST_F(FieldInputTest, RefusedKeysBeepAndTakeNoPosition) {
  const struct {
    const char* name;
    Text key;
  } refused[] = {
      {"up", ExtendedKey(kUp)}, {"f1", ExtendedKey(kF1)}, {"ctrl_at", ExtendedKey(kCtrlAt)}, {"bell", "\x07"},
      {"tab", "\t"},            {"line_feed", "\n"},       {"vertical_tab", "\x0b"},          {"ctrl_z", "\x1a"},
      {"esc", "\x1b"},          {"right_28", "\x1c"},      {"left_29", "\x1d"},               {"up_30", "\x1e"},
      {"down_31", "\x1f"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    console = Console();
    console.MoveCursor(9, 14);
    console.PrintText("###");
    EXPECT_EQ(Run({"a", c.key, "b", "\r"}, 9, 12, 60, ""), "ab");
    EXPECT_EQ(Shown(9, 13, 15), "ab#");
    EXPECT_EQ(console.Row(), 9);
    EXPECT_EQ(console.BeepCount(), 1);
  }
}

TEST_F(FieldInputTest, EscAsTheAnswerEndsTheFieldAtOnce) {
  for (const std::vector<Text>& keys : {std::vector<Text>{"\x1b"}, std::vector<Text>{"s", "\x1b"}}) {
    console = Console();
    for (const Text& k : keys) keyboard.Push(k);
    EXPECT_EQ(FieldInput(platform, Colours{15, 0}, {.row = 23, .column = 40, .maxLength = 1}, "", EscInField::Answers),
              "\x1b");
    EXPECT_EQ(keyboard.Left(), 0u);
    EXPECT_EQ(console.BeepCount(), 0);
  }
}

}  // namespace
}  // namespace yarchrn
