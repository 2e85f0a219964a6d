// One key as the keyboard gives it: an ordinary key's character, or an
// extended key's PC scan code, marked when it came in a paste; and the keys
// the screens act on by name.
#pragma once
#include <cstdint>

#include "platform/terminal/scan_codes.h"

namespace yarchrn {

class Key {
 public:
  // An ordinary key: its code page 437 character, control keys included
  // (Enter 13, Esc 27, Backspace 8, Tab 9, Ctrl with a letter 1 to 26).
  static constexpr Key Character(uint8_t character) { return Key(false, character); }
  // An extended key (arrows, function keys, ...): its PC scan code.
  static constexpr Key Extended(ScanCode scanCode) { return Key(true, scanCode); }
  // The same key, arrived as part of a text pasted into the terminal (see
  // KeyDecoder): screens take it as text, never as an answer or a command.
  static constexpr Key Pasted(Key key) {
    key.pasted_ = true;
    return key;
  }

  constexpr bool IsExtended() const { return extended_; }
  // The character of an ordinary key; 0 for an extended key.
  constexpr uint8_t Char() const { return extended_ ? 0 : code_; }
  // The scan code of an extended key; 0 for an ordinary key.
  constexpr ScanCode Scan() const { return extended_ ? code_ : 0; }

  constexpr bool IsPasted() const { return pasted_; }

  // The same key whether typed or pasted: a pasted Enter is Enter. Where a
  // paste must not act, the screen asks IsPasted.
  constexpr bool operator==(const Key& other) const {
    return extended_ == other.extended_ && code_ == other.code_;
  }

 private:
  constexpr Key(bool extended, uint8_t code) : extended_(extended), code_(code) {}
  bool extended_;
  uint8_t code_;
  bool pasted_ = false;
};

inline constexpr Key kKeyUp = Key::Extended(kUp);
inline constexpr Key kKeyDown = Key::Extended(kDown);
inline constexpr Key kKeyLeft = Key::Extended(kLeft);
inline constexpr Key kKeyRight = Key::Extended(kRight);
inline constexpr Key kKeyHome = Key::Extended(kHome);
inline constexpr Key kKeyEnd = Key::Extended(kEnd);
inline constexpr Key kKeyPageUp = Key::Extended(kPageUp);
inline constexpr Key kKeyPageDown = Key::Extended(kPageDown);
inline constexpr Key kKeyInsert = Key::Extended(kInsert);
inline constexpr Key kKeyDelete = Key::Extended(kDelete);
inline constexpr Key kKeyShiftTab = Key::Extended(kShiftTab);
inline constexpr Key kKeyEnter = Key::Character(13);
inline constexpr Key kKeyTab = Key::Character(9);
inline constexpr Key kKeyBackspace = Key::Character(8);
inline constexpr Key kKeyEsc = Key::Character(27);
inline constexpr Key kKeyRedraw = Key::Character(12);  // Ctrl+L

// A typed character that the news cannot hold: one that code page 437
// lacks, or whose code a screen would act on, or any beyond ASCII from a
// terminal that is not UTF-8. No key has scan code 0: every screen refuses
// it with a beep.
inline constexpr Key kRefusedCharacter = Key::Extended(0);

}  // namespace yarchrn
