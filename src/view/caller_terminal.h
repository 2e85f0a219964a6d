// A caller's ANSI-BBS terminal: what it does with the bytes the board sends.
// Controls act (CR, LF as a new line, backspace, tab, form feed, bell); escape sequences
// act as the terminal acts on them (colours and attributes, cursor moves and
// positions, erase in display and line, save and restore cursor) and any
// other sequence is swallowed whole; every other byte is a code page 437
// glyph.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "view/caller_screen.h"

namespace yarchrn {

class CallerTerminal {
 public:
  // `beep` is called for the bell.
  CallerTerminal(CallerScreen& screen, std::function<void()> beep) : screen_(screen), beep_(std::move(beep)) {}

  void Byte(uint8_t byte);
  // True for a byte that shows as its code page 437 glyph outside an escape
  // sequence; false for ESC and the controls that act or do nothing.
  static bool ShowsAsGlyph(uint8_t byte);
  // "@X": the attribute byte itself, which also ends a reverse video.
  void SetAttribute(uint8_t attribute);

 private:
  enum class State { Ground, Escape, EscapeIntermediate, Csi, String, StringEscape };
  void Control(uint8_t byte);
  void EscapeByte(uint8_t byte);
  void CsiByte(uint8_t byte);
  void Sequence(uint8_t final);
  void SelectGraphics();
  int Parameter(int at, int absent) const;

  CallerScreen& screen_;
  std::function<void()> beep_;
  State state_ = State::Ground;
  static constexpr int kMaxParameters = 16;
  std::array<int, kMaxParameters> parameters_{};
  int parameterCount_ = 0;
  bool privateSequence_ = false;  // a "?", "<", "=" or ">" marker, or an intermediate byte
  bool reversed_ = false;
};

}  // namespace yarchrn
