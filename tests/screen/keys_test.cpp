// GetKey: key texts to key codes, in typed order, and no endless wait.
#include "screen/keys.h"

#include <gtest/gtest.h>

#include "platform/fatal.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

namespace yarchrn {
namespace {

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
      // The KeyCodes of the PC, so that the named scan codes are held to them.
      {"up", ExtendedKey(kUp), 0x4800},
      {"down", ExtendedKey(kDown), 0x5000},
      {"left", ExtendedKey(kLeft), 0x4B00},
      {"right", ExtendedKey(kRight), 0x4D00},
      {"home", ExtendedKey(kHome), 0x4700},
      {"end", ExtendedKey(kEnd), 0x4F00},
      {"page_up", ExtendedKey(kPageUp), 0x4900},
      {"page_down", ExtendedKey(kPageDown), 0x5100},
      {"insert", ExtendedKey(kInsert), 0x5200},
      {"delete", ExtendedKey(kDelete), 0x5300},
      {"shift_tab", ExtendedKey(kShiftTab), 0x0F00},
      {"f1", ExtendedKey(kF1), 0x3B00},
      {"f12_high_scan_code_is_negative", ExtendedKey(kF12), static_cast<int16_t>(0x8600)},
      {"nul_key", Text(1, '\0'), 0},
  };
  for (const KeyCase& c : cases) {
    ScriptedKeyboard keyboard({c.key});
    EXPECT_EQ(GetKey(keyboard), c.code) << c.name;
    EXPECT_EQ(keyboard.Left(), 0u) << c.name;
  }
}

TEST(GetKey, TakesKeysInTypedOrder) {
  ScriptedKeyboard keyboard({"x", ExtendedKey(kUp), "\r"});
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
