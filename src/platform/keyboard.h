// Key texts: empty (no key), one character (an ordinary key), or character 0
// followed by the PC scan code (an extended key).
#pragma once
#include "platform/text.h"

namespace yarchrn {

// The key text of a typed character that the news cannot hold: one that
// code page 437 lacks, or whose code a screen would act on. It reads as key
// code 0, which the editor refuses with a beep.
inline const Text kRefusedCharacter{'\0', '\0'};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The oldest waiting key, removed; empty when none waits. Never blocks.
  virtual Text PollKey() = 0;
  // Blocks (without using CPU) until a key arrives and returns it. The screen
  // is brought up to date before the wait.
  virtual Text WaitKey() = 0;
  // Drops every key already typed.
  virtual void Flush() = 0;
};

}  // namespace yarchrn
