// The caller a display file is shown to: the values that the board's
// information macros ("@USER@", "@BOARDNAME@", "@SYSDATE@", ...) stand for.
// Each has a sensible sample value and can be set; values are code page 437
// text.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/codes/text.h"

namespace yarchrn {

class SampleCaller {
 public:
  // The date and time macros take the clock's present values.
  explicit SampleCaller(Clock& clock);

  // A value for a macro by its name (without the "@"s), known or new.
  void Set(const std::string& name, const Text& value);
  // The value, none for a name that is not an information macro.
  std::optional<Text> Find(std::string_view name) const;

 private:
  std::map<std::string, Text, std::less<>> values_;
};

// A value typed on the command line: UTF-8 as code page 437 text, as a text
// file is read; a character that code page 437 lacks becomes "?". Bytes that
// are not UTF-8 are taken as code page 437 already.
Text TypedText(std::string_view typed);

}  // namespace yarchrn
