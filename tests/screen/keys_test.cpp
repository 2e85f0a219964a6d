// GetKey: key texts to key codes, in typed order, and no endless wait.
#include "screen/keys.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/run/fatal.h"
#include "platform/terminal/console.h"
#include "platform/terminal/input_keyboard.h"
#include "platform/terminal/terminal.h"
#include "support/scripted_keyboard.h"

namespace yarchrn {
namespace {

// The key value: what each named key holds, so that the scan codes stay
// the PC's and an ordinary key never equals an extended one.
TEST(Key, HoldsACharacterOrAScanCode) {
  const struct {
    const char* name;
    Key key;
    bool extended;
    int character;
    int scan;
  } cases[] = {
      {"letter", Key::Character('a'), false, 97, 0},
      {"enter", kKeyEnter, false, 13, 0},
      {"esc", kKeyEsc, false, 27, 0},
      {"tab", kKeyTab, false, 9, 0},
      {"backspace", kKeyBackspace, false, 8, 0},
      {"ctrl_l", kKeyRedraw, false, 12, 0},
      {"high_glyph", Key::Character(0xC9), false, 201, 0},
      {"nul_character", Key::Character(0), false, 0, 0},
      {"up", kKeyUp, true, 0, 0x48},
      {"down", kKeyDown, true, 0, 0x50},
      {"left", kKeyLeft, true, 0, 0x4B},
      {"right", kKeyRight, true, 0, 0x4D},
      {"home", kKeyHome, true, 0, 0x47},
      {"end", kKeyEnd, true, 0, 0x4F},
      {"page_up", kKeyPageUp, true, 0, 0x49},
      {"page_down", kKeyPageDown, true, 0, 0x51},
      {"insert", kKeyInsert, true, 0, 0x52},
      {"delete", kKeyDelete, true, 0, 0x53},
      {"shift_tab", kKeyShiftTab, true, 0, 0x0F},
      {"f1", Key::Extended(kF1), true, 0, 0x3B},
      {"f12", Key::Extended(kF12), true, 0, 0x86},
      {"refused_character", kRefusedCharacter, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.key.IsExtended(), c.extended);
    EXPECT_EQ(c.key.Char(), c.character);
    EXPECT_EQ(c.key.Scan(), c.scan);
  }
  // Equal only in kind and code.
  EXPECT_NE(Key::Character(0x48), kKeyUp);
  EXPECT_NE(Key::Character(0), kRefusedCharacter);
  EXPECT_NE(Key::Character(0), Key::Extended(kCtrlAt));
  EXPECT_EQ(Key::Extended(kUp), kKeyUp);
}

// GetKey on the program's own keyboard: bytes a terminal sends, decoded,
// in typed order; at the end of its input a fatal error, never a wait.
TEST(GetKey, TakesKeysInTypedOrderAndEndsAtTheEndOfInput) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string typed = "x\x1b[A\r\x1b[24~";
  ASSERT_EQ(write(ends[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  close(ends[1]);
  // Headless, as under cron, even when the tests run at a terminal.
  const int savedStdout = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  dup2(null, STDOUT_FILENO);
  close(null);
  Console console;
  Terminal terminal(console);
  auto keyboard = MakeInputKeyboard(terminal, ends[0]);
  EXPECT_EQ(GetKey(*keyboard), Char('x'));
  EXPECT_EQ(GetKey(*keyboard), kKeyUp);
  EXPECT_EQ(GetKey(*keyboard), kKeyEnter);
  EXPECT_EQ(GetKey(*keyboard), Key::Extended(kF12));
  EXPECT_THROW(GetKey(*keyboard), FatalError);
  close(ends[0]);
  dup2(savedStdout, STDOUT_FILENO);
  close(savedStdout);
}

}  // namespace
}  // namespace yarchrn
