// CR returns to column 1 of the same row. LF starts a new line at column 1,
// as the boards that run on Linux send it, so a display file saved with line
// feeds alone shows as written rather than as a staircase.
//
// Escape sequences follow the ECMA-48 shapes so that a sequence the terminal
// does not know is still recognised to its end and swallowed: ESC, its
// intermediate bytes ("#", "(", ...) and one final byte, CSI with parameters and intermediates up to its final byte, and the
// control strings (OSC, DCS, APC, PM, SOS) up to their terminator.
#include "view/caller_terminal.h"

#include <algorithm>

#include "platform/attribute.h"

namespace yarchrn {

namespace {

constexpr uint8_t kEscape = 27;
constexpr int kLargestParameter = 9999;

}  // namespace

void CallerTerminal::SetAttribute(uint8_t attribute) {
  reversed_ = false;
  screen_.SetAttribute(attribute);
}

void CallerTerminal::Byte(uint8_t byte) {
  switch (state_) {
    case State::Ground:
      if (byte == kEscape) {
        state_ = State::Escape;
      } else if (byte < 32) {
        Control(byte);
      } else {
        screen_.Glyph(byte);
      }
      return;
    case State::Escape:
      EscapeByte(byte);
      return;
    case State::EscapeIntermediate:
      // "ESC # 8" (the alignment test), "ESC ( B" and their kind: only the
      // final byte ends them, and nothing acts.
      if (byte == kEscape) {
        state_ = State::Escape;
      } else if (byte == 24 || byte == 26 || byte >= 0x30) {
        state_ = State::Ground;
      } else if (byte < 0x20) {
        Control(byte);
      }
      return;
    case State::Csi:
      CsiByte(byte);
      return;
    case State::String:
      // BEL ends an OSC as xterm takes it; CAN and SUB cancel.
      if (byte == 7 || byte == 24 || byte == 26) state_ = State::Ground;
      if (byte == kEscape) state_ = State::StringEscape;
      return;
    case State::StringEscape:
      state_ = byte == '\\' ? State::Ground : byte == kEscape ? State::StringEscape : State::String;
      return;
  }
}

bool CallerTerminal::ShowsAsGlyph(uint8_t byte) {
  if (byte >= 32) return true;
  return !(byte == 0 || (byte >= 7 && byte <= 13) || byte >= kEscape);
}

void CallerTerminal::Control(uint8_t byte) {
  switch (byte) {
    case 7:
      beep_();
      return;
    case 8:
      screen_.Backspace();
      return;
    case 9:
      screen_.Tab();
      return;
    case 10:
      screen_.LineFeed();
      screen_.CarriageReturn();
      return;
    case 11:
      screen_.LineFeed();
      return;
    case 12:
      screen_.Clear();
      return;
    case 13:
      screen_.CarriageReturn();
      return;
    // NUL and the cursor keys' codes 28 to 31 do nothing on a terminal.
    case 0:
    case 28:
    case 29:
    case 30:
    case 31:
      return;
    default:
      screen_.Glyph(byte);
  }
}

void CallerTerminal::EscapeByte(uint8_t byte) {
  state_ = State::Ground;
  switch (byte) {
    case '[':
      state_ = State::Csi;
      parameters_.fill(-1);
      parameterCount_ = 0;
      privateSequence_ = false;
      return;
    case ']':
    case 'P':
    case '_':
    case '^':
    case 'X':
      state_ = State::String;
      return;
    case '7':
      screen_.SaveCursor();
      return;
    case '8':
      screen_.RestoreCursor();
      return;
    case 24:
    case 26:
      return;
    case kEscape:
      state_ = State::Escape;
      return;
    default:
      if (byte < 0x20) {
        Control(byte);
        state_ = State::Escape;
        return;
      }
      // An intermediate byte waits for the final one; anything else ends
      // the two-byte sequence.
      if (byte >= 0x20 && byte <= 0x2F) state_ = State::EscapeIntermediate;
      return;
  }
}

void CallerTerminal::CsiByte(uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (parameterCount_ == 0) parameterCount_ = 1;
    int& value = parameters_[parameterCount_ - 1];
    value = std::min(kLargestParameter, std::max(value, 0) * 10 + (byte - '0'));
    return;
  }
  if (byte == ';' || byte == ':') {
    if (parameterCount_ == 0) parameterCount_ = 1;
    if (parameterCount_ < kMaxParameters) ++parameterCount_;
    return;
  }
  if ((byte >= 0x3C && byte <= 0x3F) || (byte >= 0x20 && byte <= 0x2F)) {
    privateSequence_ = true;
    return;
  }
  if (byte == 24 || byte == 26) {
    state_ = State::Ground;
    return;
  }
  if (byte == kEscape) {
    state_ = State::Escape;
    return;
  }
  // Controls inside a sequence act as they stand, as on a VT100.
  if (byte < 0x20) {
    Control(byte);
    return;
  }
  state_ = State::Ground;
  if (byte >= 0x40 && byte <= 0x7E && !privateSequence_) Sequence(byte);
}

int CallerTerminal::Parameter(int at, int absent) const {
  if (at >= parameterCount_ || parameters_[at] < 0) return absent;
  return parameters_[at];
}

void CallerTerminal::Sequence(uint8_t final) {
  const int count = std::max(1, Parameter(0, 1));
  switch (final) {
    case 'A':
      screen_.MoveBy(-count, 0);
      return;
    case 'B':
      screen_.MoveBy(count, 0);
      return;
    case 'C':
      screen_.MoveBy(0, count);
      return;
    case 'D':
      screen_.MoveBy(0, -count);
      return;
    case 'H':
    case 'f':
      screen_.MoveTo(std::max(1, Parameter(0, 1)), std::max(1, Parameter(1, 1)));
      return;
    case 'J':
      screen_.EraseInDisplay(Parameter(0, 0));
      return;
    case 'K':
      screen_.EraseInLine(Parameter(0, 0));
      return;
    case 's':
      screen_.SaveCursor();
      return;
    case 'u':
      screen_.RestoreCursor();
      return;
    case 'm':
      SelectGraphics();
      return;
    default:
      return;
  }
}

// The attributes start from the present attribute byte, which "@X" may
// have set, so the two kinds of colour code mix as a board's files mix them.
void CallerTerminal::SelectGraphics() {
  const uint8_t attribute = screen_.Attribute();
  int foreground = Attribute(attribute).Foreground() & 7;
  int background = Attribute(attribute).Background();
  bool bright = Attribute(attribute).Bright();
  bool blink = Attribute(attribute).Blinks();
  bool reversed = reversed_;
  const int count = std::max(1, parameterCount_);
  for (int at = 0; at < count; ++at) {
    const int value = Parameter(at, 0);
    if (value == 0) {
      foreground = 7;
      background = 0;
      bright = blink = false;
      if (reversed) reversed = false;
    } else if (value == 1) {
      bright = true;
    } else if (value == 5 || value == 6) {
      blink = true;
    } else if (value == 22) {
      bright = false;
    } else if (value == 25) {
      blink = false;
    } else if ((value == 7 && !reversed) || (value == 27 && reversed)) {
      std::swap(foreground, background);
      reversed = !reversed;
    } else if (value >= 30 && value <= 37) {
      (reversed ? background : foreground) = Attribute::FromAnsi(value - 30);
    } else if (value == 39) {
      (reversed ? background : foreground) = 7;
    } else if (value >= 40 && value <= 47) {
      (reversed ? foreground : background) = Attribute::FromAnsi(value - 40);
    } else if (value == 49) {
      (reversed ? foreground : background) = 0;
    } else if (value >= 90 && value <= 97) {
      (reversed ? background : foreground) = Attribute::FromAnsi(value - 90);
      bright = true;
    } else if (value >= 100 && value <= 107) {
      (reversed ? foreground : background) = Attribute::FromAnsi(value - 100);
    }
  }
  reversed_ = reversed;
  screen_.SetAttribute(Attribute(foreground | (bright ? 8 : 0), background, blink).Byte());
}

}  // namespace yarchrn
