// Keys given in advance, for tests. Waiting with no key left is fatal, as
// the end of redirected input is.
#pragma once
#include <cstddef>
#include <deque>

#include "platform/keyboard.h"

namespace yarchrn {

class ScriptedKeyboard : public Keyboard {
 public:
  explicit ScriptedKeyboard(std::deque<Text> keys = {}) : keys_(std::move(keys)) {}
  void Push(const Text& key) { keys_.push_back(key); }
  Text PollKey() override;
  Text WaitKey() override;
  void Flush() override { keys_.clear(); }
  size_t Left() const { return keys_.size(); }

 private:
  std::deque<Text> keys_;
};

}  // namespace yarchrn
