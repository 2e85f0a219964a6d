// Running out of keys while the program waits is the same fatal condition
// as the end of redirected input.
#include "support/scripted_keyboard.h"

#include "platform/run/fatal.h"

namespace yarchrn {

std::vector<Key> Chars(std::string_view typed) {
  std::vector<Key> keys;
  for (char c : typed) keys.push_back(Char(c));
  return keys;
}

void PrintTo(const Key& key, std::ostream* out) {
  if (key.IsPasted()) *out << "pasted ";
  if (key.IsExtended()) {
    *out << "extended " << static_cast<int>(key.Scan());
  } else if (key.Char() >= 32 && key.Char() < 127) {
    *out << "'" << static_cast<char>(key.Char()) << "' (" << static_cast<int>(key.Char()) << ")";
  } else {
    *out << "character " << static_cast<int>(key.Char());
  }
}

std::optional<Key> ScriptedKeyboard::PollKey() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

Key ScriptedKeyboard::WaitKey() {
  if (keys_.empty()) Fatal("Input past end of file", "WaitKey");
  return *PollKey();
}

}  // namespace yarchrn
