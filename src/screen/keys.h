// GetKey and FieldInput.
#pragma once
#include <cstdint>

#include "platform/platform.h"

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

// The KeyCode of the next key: waits for it.
int16_t GetKey(Keyboard& keyboard);

// A one-line entry field; returns the entered text, trimmed of blanks (the
// caller stores it in FieldResult).
Text FieldInput(Platform& platform, int foreground, int background, int row, int column, int maxLength,
                const Text& initial);

}  // namespace yarchrn
