// GetKey and the key codes it returns.
#pragma once
#include <cstdint>

#include "platform/keyboard.h"

namespace yarchrn {

constexpr int16_t kKeyUp = 0x4800;
constexpr int16_t kKeyDown = 0x5000;
constexpr int16_t kKeyLeft = 0x4B00;
constexpr int16_t kKeyRight = 0x4D00;
constexpr int16_t kKeyHome = 0x4700;
constexpr int16_t kKeyEnd = 0x4F00;
constexpr int16_t kKeyPageUp = 0x4900;
constexpr int16_t kKeyPageDown = 0x5100;
constexpr int16_t kKeyInsert = 0x5200;
constexpr int16_t kKeyDelete = 0x5300;
constexpr int16_t kKeyShiftTab = 0x0F00;
constexpr int16_t kKeyEnter = 13;
constexpr int16_t kKeyTab = 9;
constexpr int16_t kKeyBackspace = 8;
constexpr int16_t kKeyEsc = 27;
// A typed character the news cannot hold (kRefusedCharacter).
constexpr int16_t kKeyRefused = 0;
constexpr int16_t kKeyRedraw = 12;  // Ctrl+L

// Characters that are never stored from a key: Ctrl+Z (26), where the
// text-mode join would end the block; those the console acts on instead of
// showing (7, 10, 11, 28 to 31), which would move or beep in the news but
// show nothing while editing; and character 0, which callers' terminals
// drop, so the frame shifts.
bool RefusedCharacter(uint8_t ch);

// The KeyCode of the next key: waits for it.
int16_t GetKey(Keyboard& keyboard);

}  // namespace yarchrn
