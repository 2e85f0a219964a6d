// Keys given in advance, for tests. Waiting with no key left is fatal, as
// the end of redirected input is.
#pragma once
#include <cstddef>
#include <deque>
#include <ostream>
#include <string_view>
#include <vector>

#include "platform/terminal/keyboard.h"

namespace yarchrn {

// An ordinary key, as a test writes it.
inline Key Char(char c) { return Key::Character(static_cast<uint8_t>(c)); }
// One ordinary key for each character typed.
std::vector<Key> Chars(std::string_view typed);

// How a failed expectation shows a key: "'a' (97)", "extended 72" or
// "pasted 'a' (97)".
void PrintTo(const Key& key, std::ostream* out);

class ScriptedKeyboard : public Keyboard {
 public:
  explicit ScriptedKeyboard(std::deque<Key> keys = {}) : keys_(std::move(keys)) {}
  void Push(Key key) { keys_.push_back(key); }
  std::optional<Key> PollKey() override;
  Key WaitKey() override;
  void Flush() override { keys_.clear(); }
  size_t Left() const { return keys_.size(); }

 private:
  std::deque<Key> keys_;
};

}  // namespace yarchrn
