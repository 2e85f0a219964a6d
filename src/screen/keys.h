// GetKey and the characters no screen stores from a key.
#pragma once
#include <cstdint>

#include "platform/terminal/key.h"
#include "platform/terminal/keyboard.h"

namespace yarchrn {

// Characters that are never stored from a key: those a screen or the join
// acts on (IsActingCode), which would beep, move the cursor, switch the
// caller's character set, stop the caller's output or end the block in the
// news but show nothing while editing. The keys among them that have a
// meaning (Enter, Tab, Backspace, Esc, Ctrl+L) act before this is asked.
bool IsRefusedByte(uint8_t ch);

// The next key: waits for it.
Key GetKey(Keyboard& keyboard);

}  // namespace yarchrn
