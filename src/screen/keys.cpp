// GetKey and the characters no screen stores.
#include "screen/keys.h"

#include "platform/codes/cp437.h"

namespace yarchrn {

Key GetKey(Keyboard& keyboard) {
  // WaitKey blocks in poll() rather than spinning on PollKey: the same keys
  // arrive in the same order, and an idle editor costs no CPU.
  return keyboard.WaitKey();
}

bool IsRefusedByte(uint8_t ch) { return IsActingCode(ch); }

}  // namespace yarchrn
