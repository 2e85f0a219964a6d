// GetKey and the characters no screen stores.
#include "screen/keys.h"

namespace yarchrn {

Key GetKey(Keyboard& keyboard) {
  // WaitKey blocks in poll() rather than spinning on PollKey: the same keys
  // arrive in the same order, and an idle editor costs no CPU.
  return keyboard.WaitKey();
}

bool RefusedCharacter(uint8_t ch) {
  switch (ch) {
    case 0: case 7: case 10: case 11: case 26: case 28: case 29: case 30: case 31:
      return true;
    default:
      return false;
  }
}

}  // namespace yarchrn
