// The PC scan codes of the extended keys. An extended key's text is
// character 0 followed by its scan code (see keyboard.h); a KeyCode holds
// the scan code in its high byte.
#pragma once
#include <cstdint>

#include "platform/text.h"

namespace yarchrn {

using ScanCode = uint8_t;

inline constexpr ScanCode kCtrlAt = 3;  // Ctrl+@: the PC gives it as an extended key
inline constexpr ScanCode kShiftTab = 15;
inline constexpr ScanCode kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66,
                          kF9 = 67, kF10 = 68;
inline constexpr ScanCode kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                          kPageDown = 81, kInsert = 82, kDelete = 83;
inline constexpr ScanCode kF11 = 133, kF12 = 134;  // after the 101-key board's additions, not after F10

// The key text of an extended key.
inline Text ExtendedKey(ScanCode code) { return Text{'\0', static_cast<char>(code)}; }

}  // namespace yarchrn
