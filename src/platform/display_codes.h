// PCBoard display codes: "@X" with two hexadecimal digits (a colour), "@CLS@"
// and "@MORE@". The board acts on them instead of showing them, so they take
// no column on a caller's screen. One recogniser serves the block writer,
// which measures rows by it, and the viewer, which acts on the codes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
