// The board's "@" macros, one row each: the name written between the "@"s,
// whether the board acts on it or shows a value in its place, and so the
// columns it takes on a caller's screen. The block writer measures rows by
// this table and the viewer acts the macros out by it; a name that is not
// here is ordinary text for both.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace yarchrn {

enum class MacroKind {
  Action,       // the board does something: "@BEEP@", "@MORE@", "@POS:40@"
  Information,  // the board shows a value of the caller or the board: "@USER@"
};

// The columns a macro takes where the board shows it.
enum class MacroWidth {
  None,      // shows nothing
  ToColumn,  // blanks up to its column ("@POS:40@" brings the next character to column 40)
  Field,     // its value: as wide as its field ("@USER:20@", ":20C" centred, ":20R" to the right), or unknown
};

// What an action macro does; information macros do nothing.
enum class MacroAction {
  None,
  Clear,
  More,
  Pause,
  Wait,
  ClearToEnd,
  Position,
  Beep,
  Delay,
  PagingOff,
  PagingOn,
  AutoMore,
  QuitOff,
  QuitOn,
  FlowControlOff,
  FlowControlOn,
  HangUp,
};

struct PcboardMacro {
  std::string_view name;  // upper case, without the "@"s
  MacroKind kind;
  MacroWidth width;
  MacroAction action = MacroAction::None;
  // An action written with its number, always: "@DELAY:nn@". An information
  // macro's field width is optional.
  bool numbered = false;
};

// A macro's name is letters and digits, at most this long.
constexpr size_t kLongestMacroName = 20;

std::span<const PcboardMacro> PcboardMacros();

// "@ENV=PATH@" names the board's environment variable PATH: the ENV row.
constexpr std::string_view kEnvironmentPrefix = "ENV=";

// The row of a name (upper case, without the "@"s; "ENV=PATH" the row
// "ENV="); null when the board knows no macro of that name.
const PcboardMacro* FindMacro(std::string_view name);

}  // namespace yarchrn
