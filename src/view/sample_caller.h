// The caller a display file is shown to: the values that the board's
// information macros ("@USER@", "@BOARDNAME@", "@SYSDATE@", ...) stand for.
// Each has a sensible sample value and can be set; values are code page 437
// text. The caller of a published page, feed or export is a guest instead:
// the name "Guest", numbers 0, any other text blank.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/clock.h"
#include "platform/codes/text.h"
#include "platform/run/problem.h"

namespace yarchrn {

class SampleCaller {
 public:
  // The date and time macros take the clock's present values.
  explicit SampleCaller(Clock& clock);
  // The guest: the sample caller's macros, none of its values.
  static SampleCaller Guest();

  // A value for a macro by its name (without the "@"s), known or new.
  void Set(const std::string& name, const Text& value);
  // The value, null for a name that is not an information macro; it stands
  // until the next Set.
  const Text* Find(std::string_view name) const;
  // Whether the value is one that Set gave (a value made of others counts
  // when one of those was), not the caller's own.
  bool Given(std::string_view name) const;

 private:
  SampleCaller() = default;
  // The values made of others ("@FIRST@" of "@USER@"), kept beside them
  // where Set gave none of their own.
  void Derive();
  // Looked up by a name as the file spells it, without a string made of it.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, Text, NameHash, std::equal_to<>> values_;
  std::map<std::string, bool, std::less<>> given_;
};

// A value typed on the command line: UTF-8 as code page 437 text, as a text
// file is read; a character that code page 437 lacks becomes "?". Bytes that
// are not UTF-8 are taken as code page 437 already.
Text TypedText(std::string_view typed);

// A --set option's MACRO=VALUE: the macro's name in capitals and the value
// as typed (UTF-8), or the problem with it (a usage error's one line).
[[nodiscard]] Problem ParseMacroSetting(const std::string& option, std::pair<std::string, std::string>* setting);

}  // namespace yarchrn
