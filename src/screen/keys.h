// GetKey and the KeyCodes it returns: the character of an ordinary key, or
// an extended key's scan code times 256.
#pragma once
#include <cstdint>

#include "platform/keyboard.h"
#include "platform/scan_codes.h"

namespace yarchrn {

// The KeyCode of an extended key: its scan code in the high byte, 0 in the low.
constexpr int16_t ExtendedKeyCode(ScanCode code) { return static_cast<int16_t>(code << 8); }

constexpr int16_t kKeyUp = ExtendedKeyCode(kUp);
constexpr int16_t kKeyDown = ExtendedKeyCode(kDown);
constexpr int16_t kKeyLeft = ExtendedKeyCode(kLeft);
constexpr int16_t kKeyRight = ExtendedKeyCode(kRight);
constexpr int16_t kKeyHome = ExtendedKeyCode(kHome);
constexpr int16_t kKeyEnd = ExtendedKeyCode(kEnd);
constexpr int16_t kKeyPageUp = ExtendedKeyCode(kPageUp);
constexpr int16_t kKeyPageDown = ExtendedKeyCode(kPageDown);
constexpr int16_t kKeyInsert = ExtendedKeyCode(kInsert);
constexpr int16_t kKeyDelete = ExtendedKeyCode(kDelete);
constexpr int16_t kKeyShiftTab = ExtendedKeyCode(kShiftTab);
constexpr int16_t kKeyEnter = 13;
constexpr int16_t kKeyTab = 9;
constexpr int16_t kKeyBackspace = 8;
constexpr int16_t kKeyEsc = 27;
constexpr int16_t kKeyRedraw = 12;  // Ctrl+L

// Characters that are never stored from a key: those a screen or the join
// acts on (IsActingCode), which would beep, move the cursor, switch the
// caller's character set, stop the caller's output or end the block in the
// news but show nothing while editing. The keys among them that have a
// meaning (Enter, Tab, Backspace, Esc, Ctrl+L) act before this is asked.
bool RefusedCharacter(uint8_t ch);

// The KeyCode of the next key: waits for it.
int16_t GetKey(Keyboard& keyboard);

}  // namespace yarchrn
