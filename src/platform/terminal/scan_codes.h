// The PC scan codes of the extended keys (see key.h).
#pragma once
#include <cstdint>

namespace yarchrn {

using ScanCode = uint8_t;

inline constexpr ScanCode kCtrlAt = 3;  // Ctrl+@: the PC gives it as an extended key
inline constexpr ScanCode kShiftTab = 15;
inline constexpr ScanCode kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66,
                          kF9 = 67, kF10 = 68;
inline constexpr ScanCode kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                          kPageDown = 81, kInsert = 82, kDelete = 83;
inline constexpr ScanCode kF11 = 133, kF12 = 134;  // after the 101-key board's additions, not after F10

}  // namespace yarchrn
