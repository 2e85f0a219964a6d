// The keyboard: keys in the order they were typed.
#pragma once
#include <optional>

#include "platform/terminal/key.h"

namespace yarchrn {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The oldest waiting key, removed; none when no key waits. Never blocks.
  virtual std::optional<Key> PollKey() = 0;
  // Blocks (without using CPU) until a key arrives and returns it. The screen
  // is brought up to date before the wait.
  virtual Key WaitKey() = 0;
  // Drops every key already typed.
  virtual void Flush() = 0;
};

}  // namespace yarchrn
