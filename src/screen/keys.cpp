#include "screen/keys.h"

#include "platform/cp437.h"
#include "platform/text.h"

namespace yarchrn {

int16_t GetKey(Keyboard& keyboard) {
  // WaitKey blocks in poll() rather than spinning on PollKey: the same keys
  // arrive in the same order, and an idle editor costs no CPU.
  Text key;
  while (key.empty()) key = keyboard.WaitKey();
  return TextToWord(key + CharOf(0));
}

bool RefusedCharacter(uint8_t ch) { return IsActingCode(ch); }

}  // namespace yarchrn
