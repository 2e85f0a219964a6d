// Running out of keys while the program waits is the same fatal condition
// as the end of redirected input.
#include "support/scripted_keyboard.h"

#include "platform/fatal.h"

namespace yarchrn {

Text ScriptedKeyboard::PollKey() {
  if (keys_.empty()) return Text();
  Text key = keys_.front();
  keys_.pop_front();
  return key;
}

Text ScriptedKeyboard::WaitKey() {
  if (keys_.empty()) Fatal("Input past end of file", "WaitKey");
  return PollKey();
}

}  // namespace yarchrn
