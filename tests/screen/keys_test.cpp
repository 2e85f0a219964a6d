#include "screen/keys.h"

#include <gtest/gtest.h>

#include "platform/fatal.h"

namespace yarchrn {
namespace {

Text Ext(int scanCode) { return Text(1, '\0') + static_cast<char>(scanCode); }

struct KeyCase {
  const char* name;
  Text key;
  int16_t code;
};

TEST(GetKey, KeyTextBecomesKeyCode) {
  const KeyCase cases[] = {
      {"letter", "a", 97},
      {"enter", "\r", kKeyEnter},
      {"esc", "\x1b", kKeyEsc},
      {"tab", "\t", kKeyTab},
      {"backspace", "\b", kKeyBackspace},
      {"ctrl_c", "\x03", 3},
      {"high_glyph", "\xC9", 201},
      {"up", Ext(72), kKeyUp},
      {"down", Ext(80), kKeyDown},
      {"left", Ext(75), kKeyLeft},
      {"right", Ext(77), kKeyRight},
      {"home", Ext(71), kKeyHome},
      {"end", Ext(79), kKeyEnd},
      {"page_up", Ext(73), kKeyPageUp},
      {"page_down", Ext(81), kKeyPageDown},
      {"insert", Ext(82), kKeyInsert},
      {"delete", Ext(83), kKeyDelete},
      {"shift_tab", Ext(15), kKeyShiftTab},
      {"f1", Ext(59), 59 * 256},
      {"f12_high_scan_code_is_negative", Ext(134), static_cast<int16_t>(0x8600)},
      {"nul_key", Text(1, '\0'), 0},
  };
  for (const KeyCase& c : cases) {
    ScriptedKeyboard keyboard({c.key});
    EXPECT_EQ(GetKey(keyboard), c.code) << c.name;
    EXPECT_EQ(keyboard.Left(), 0u) << c.name;
  }
}

TEST(GetKey, TakesKeysInTypedOrder) {
  ScriptedKeyboard keyboard({"x", Ext(72), "\r"});
  EXPECT_EQ(GetKey(keyboard), 'x');
  EXPECT_EQ(GetKey(keyboard), kKeyUp);
  EXPECT_EQ(GetKey(keyboard), kKeyEnter);
}

TEST(GetKey, NoKeyLeftIsFatalNotAnEndlessWait) {
  ScriptedKeyboard keyboard;
  EXPECT_THROW(GetKey(keyboard), FatalError);
}

}  // namespace
}  // namespace yarchrn
