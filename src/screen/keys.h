// GetKey and the characters no screen stores from a key.
#pragma once
#include <cstdint>

#include "platform/key.h"
#include "platform/keyboard.h"

namespace yarchrn {

// Characters that are never stored from a key: Ctrl+Z (26), where the
// text-mode join would end the block; those the console acts on instead of
// showing (7, 10, 11, 28 to 31), which would move or beep in the news but
// show nothing while editing; and character 0, which callers' terminals
// drop, so the frame shifts.
bool RefusedCharacter(uint8_t ch);

// The next key: waits for it.
Key GetKey(Keyboard& keyboard);

}  // namespace yarchrn
