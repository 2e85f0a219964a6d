// PCBoard display codes: "@X" with two hexadecimal digits (a colour), "@CLS@"
// and "@MORE@". The board acts on them instead of showing them, so they take
// no column on a caller's screen. One recogniser serves the block writer,
// which measures rows by it, and the viewer, which acts on the codes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pcboard_macros.h"

namespace yarchrn {

struct DisplayItem {
  enum class Kind { Byte, Colour, ClearScreen, More };
  Kind kind;
  uint8_t value = 0;  // the byte, or the colour attribute
  bool operator==(const DisplayItem&) const = default;
};

// What the bytes at the start of a text make: a whole code (its item and
// length), the beginning of one that more bytes could still complete, or
// neither.
struct DisplayCodeMatch {
  enum class State { None, Partial, Whole };
  State state = State::None;
  DisplayItem item{DisplayItem::Kind::Byte};
  size_t length = 0;
};
DisplayCodeMatch MatchDisplayCode(std::string_view bytes);

// The form of a macro at the start of bytes, whatever its name means:
// "@NAME@", "@NAME:nn@", "@NAME:nnC@" or "@NAME:nnR@", the name of capital
// letters and digits (kLongestMacroName at most), nn of one to three digits.
struct MacroForm {
  DisplayCodeMatch::State state = DisplayCodeMatch::State::None;
  std::string_view name;
  int digits = 0;  // 0 when written without a number
  int number = 0;
  char justify = 0;  // 'C', 'R', or 0
  size_t length = 0;
};
MacroForm ReadMacroForm(std::string_view bytes);

// Whether a value's field is written right: without a width, or with one of
// at least 1 ("@USER:0@" is text).
bool FitsField(const MacroForm& form);
// Whether a whole form is written as the macro is: an action with its
// number when it takes one and without otherwise, never justified; an
// information macro as FitsField says.
bool FitsMacro(const MacroForm& form, const PcboardMacro& macro);

// The length of the display code that starts at position at (from 0) of a
// whole text; 0 when none starts there.
size_t DisplayCodeAt(std::string_view text, size_t at);

// The columns a text takes on a caller's screen: its bytes outside display
// codes. Other "@" macros count as written, since only the board knows what
// it puts in their place.
long VisibleWidth(std::string_view text);

// The text up to its first byte beyond the given visible width; a display
// code is kept or left out whole, never split.
std::string LeftVisible(std::string_view text, long width);

// Tabs become blanks up to the next multiple of 8 visible columns.
std::string ExpandTabs(std::string_view text);

}  // namespace yarchrn
