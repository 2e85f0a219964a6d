// PCBoard display codes: "@X" with two hexadecimal digits (a colour), and
// the board's macros of its table ("@CLS@", "@MORE@", "@POS:40@",
// "@USER:20@", ...). The board acts on them or shows a value in their place,
// so they take the columns that the caller sees, not the bytes they are
// written in. One recogniser serves the block writer, which measures rows by
// it, and the viewer, which acts on the codes; the codes' texts are written
// here too, for the import and the exports.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codes/attribute.h"
#include "platform/codes/pcboard_macros.h"
#include "platform/codes/text.h"

namespace yarchrn {

struct DisplayItem {
  enum class Kind { Byte, Colour, Macro };
  Kind kind;
  uint8_t value = 0;                    // the byte, or the colour attribute
  const PcboardMacro* macro = nullptr;  // a macro of the board's table
  int number = 0;                       // its number or field width; 0 when written without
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
// The attribute of the whole "@X" code that begins the bytes; -1 where none
// does. Inline, for the readers that pass over runs of colour codes.
inline int LeadingColour(std::string_view bytes) {
  const auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  if (bytes.size() < 4 || bytes[0] != '@' || bytes[1] != 'X') return -1;
  const int high = hex(bytes[2]), low = hex(bytes[3]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}
inline constexpr size_t kColourCodeLength = 4;

// With `form`, the macro form the bytes were read as goes there as well
// (none for a colour code), for a reader that takes other names too.
struct MacroForm;
DisplayCodeMatch MatchDisplayCode(std::string_view bytes, MacroForm* form = nullptr);

// A byte as two upper-case hexadecimal digits ("1F").
Text HexByte(uint8_t byte);
// The "@X" code of a colour, in upper-case digits.
Text ColourCode(Attribute colour);
// An action macro as the board reads it ("@CLS@", "@POS:12@").
Text ActionMacro(MacroAction action, int number = 0);
// An information macro with its field: "@USER@", "@USER:30@", "@USER:30C@".
Text InformationMacro(const Text& name, int width, char justify);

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
// The columns a value's field takes: its width, at most a row's 80 (a
// value wider than the screen's row is cut to it), 0 when written without.
constexpr int kFieldColumns = 80;
int FieldWidth(const MacroForm& form);
// Whether a whole form is written as the macro is: an action with its
// number when it takes one and without otherwise, never justified; an
// information macro as FitsField says.
bool FitsMacro(const MacroForm& form, const PcboardMacro& macro);

// The screen column (1 to 80) where a text starts on a caller's screen,
// from which "@POS:nn@" is measured; none where the start depends on the
// text's own width (a centred name), and "@POS" then counts as written.
using StartColumn = std::optional<long>;

// The columns a text takes on a caller's screen: a colour code and an
// action macro none, "@POS:nn@" those up to column nn (none when the text
// is already past it), an information macro its field width ("@USER:20@"),
// every other byte one. An information macro without a width counts as
// written, since only the board knows the value it puts in its place.
long VisibleWidth(std::string_view text, StartColumn start);

// Whether the text holds an information macro without a width, whose
// columns on a caller's screen nobody can tell in advance.
bool HoldsUnsizedMacro(std::string_view text);

// The longest "@DELAY:nn@" the board waits for, in tenths of a second; a
// longer one is shown as text.
constexpr int kLongestDelay = 255;
// The tenths of a second that the text's "@DELAY:nn@" codes keep a caller
// waiting.
long DelayTenths(std::string_view text);

// The text up to its first code or byte that would take it beyond the given
// visible width; a display code is kept or left out whole, never split.
std::string LeftVisible(std::string_view text, long width, StartColumn start);

// Tabs become blanks up to the next multiple of 8 visible columns.
std::string ExpandTabs(std::string_view text, StartColumn start);

}  // namespace yarchrn
