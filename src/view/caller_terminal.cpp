// CR returns to column 1 of the same row. LF starts a new line at column 1,
// as the boards that run on Linux send it, so a display file saved with line
// feeds alone shows as written rather than as a staircase.
//
// A sequence the terminal does not know is still read to its end and
// swallowed, as the one reader of escape sequences ends it.
#include "view/caller_terminal.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace yarchrn {

namespace {

constexpr uint8_t kEscape = 27;
constexpr int kLargestParameter = 9999;
constexpr size_t kMaxParameters = 16;

// The numbers of a CSI's parameters, -1 where one is left out; ";" and ":"
// separate them.
std::array<int, kMaxParameters> Parameters(std::string_view bytes) {
  std::array<int, kMaxParameters> parameters;
  parameters.fill(-1);
  size_t at = 0;
  for (char c : bytes) {
    if (c == ';' || c == ':') {
      at = std::min(at + 1, kMaxParameters - 1);
    } else {
      int& value = parameters[at];
      value = std::min(kLargestParameter, std::max(value, 0) * 10 + (c - '0'));
    }
  }
  return parameters;
}

}  // namespace

void CallerTerminal::SetAttribute(uint8_t attribute) {
  colours_.Set(Attribute(attribute));
  screen_.SetAttribute(attribute);
}

void CallerTerminal::Byte(uint8_t byte) {
  sequences_.Put(byte);
  while (const ControlToken* token = sequences_.Next()) Act(*token);
}

void CallerTerminal::Act(const ControlToken& token) {
  switch (token.kind) {
    case ControlToken::Kind::Text:
      screen_.Glyph(static_cast<uint8_t>(token.character));
      return;
    case ControlToken::Kind::Control:
      Control(static_cast<uint8_t>(token.character));
      return;
    case ControlToken::Kind::Escape:
    case ControlToken::Kind::Csi:
      if (ActsOn(token)) Sequence(token);
      return;
    default:  // a string, a lone or broken escape: swallowed
      return;
  }
}

bool CallerTerminal::ActsOn(const ControlToken& token) {
  if (!token.intermediates.empty()) return false;
  if (token.kind == ControlToken::Kind::Escape) return token.character == '7' || token.character == '8';
  if (token.kind != ControlToken::Kind::Csi) return false;
  if (token.parameters.find_first_not_of("0123456789;:") != std::string_view::npos) return false;
  return std::string_view("ABCDHfJKsum").find(static_cast<char>(token.character)) != std::string_view::npos;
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

void CallerTerminal::Sequence(const ControlToken& token) {
  if (token.kind == ControlToken::Kind::Escape) {
    (token.character == '7' ? screen_.SaveCursor() : screen_.RestoreCursor());
    return;
  }
  if (token.character == 'm') {
    colours_.Apply(token.parameters);
    screen_.SetAttribute(colours_.Shown().Byte());
    return;
  }
  const std::array<int, kMaxParameters> parameters = Parameters(token.parameters);
  auto Parameter = [&parameters](size_t at, int absent) { return parameters[at] < 0 ? absent : parameters[at]; };
  const int count = std::max(1, Parameter(0, 1));
  switch (token.character) {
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
    default:
      return;
  }
}

}  // namespace yarchrn
