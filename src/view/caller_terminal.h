// A caller's ANSI-BBS terminal: what it does with the bytes the board sends.
// Controls act (CR, LF as a new line, backspace, tab, form feed, bell); escape sequences
// act as the terminal acts on them (colours and attributes, cursor moves and
// positions, erase in display and line, save and restore cursor) and any
// other sequence is swallowed whole; every other byte is a code page 437
// glyph. The sequences are read by the one reader of them
// (platform/codes/control_sequences.h) and the colours by the one reading of SGR
// (platform/codes/sgr.h), the one the import of a text uses.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/codes/control_sequences.h"
#include "platform/codes/sgr.h"
#include "view/caller_screen.h"

namespace yarchrn {

class CallerTerminal {
 public:
  // `beep` is called for the bell.
  CallerTerminal(CallerScreen& screen, std::function<void()> beep)
      : screen_(screen), beep_(std::move(beep)), colours_(Attribute(kDefaultColours)) {}

  void Byte(uint8_t byte);
  // No escape sequence is under way: a byte from 32 on that comes now is
  // a glyph.
  bool InText() const { return sequences_.InGround(); }
  // True for a byte that shows as its code page 437 glyph outside an escape
  // sequence; false for ESC and the controls that act or do nothing.
  static bool ShowsAsGlyph(uint8_t byte);
  // True for the sequences the terminal acts on: SGR, the cursor moves and
  // positions (CUU, CUD, CUF, CUB, CUP, HVP), ED, EL, and saving and
  // restoring the cursor (ESC [s, ESC [u, ESC 7, ESC 8); no private or
  // intermediate forms.
  static bool ActsOn(const ControlToken& token);
  // "@X": the attribute byte itself, which also ends a reverse video.
  void SetAttribute(uint8_t attribute);

 private:
  static constexpr uint8_t kDefaultColours = 7;  // light grey on black, where SGR 0 returns
  void Act(const ControlToken& token);
  void Control(uint8_t byte);
  void Sequence(const ControlToken& token);

  CallerScreen& screen_;
  std::function<void()> beep_;
  ControlSequenceReader sequences_;
  SgrColours colours_;
};

}  // namespace yarchrn
