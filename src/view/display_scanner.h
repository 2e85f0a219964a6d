// Splits a display file into the bytes a caller's terminal receives, "@X"
// colour codes and the board's "@" macros, left to right as the board reads
// it: "@X" with two hexadecimal digits; an action macro ("@CLS@",
// "@POS:nn@", ...); an information macro ("@USER@", with an optional field
// width "@USER:30@", "@USER:30C@" centred or "@USER:30R@" to the right),
// replaced by the sample caller's value. Any other "@" text stays text.
// Streaming: a code split across reads is found as if it came in one, and no
// more than a macro's longest form is held back.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_codes.h"
#include "platform/pcboard_macros.h"
#include "platform/text.h"
#include "view/sample_caller.h"

namespace yarchrn {


struct DisplayToken {
  enum class Kind { Byte, Text, Colour, Action, Value };
  Kind kind = Kind::Byte;
  // Text: a run of bytes without "@", inside the bytes just fed.
  std::string_view run;
  uint8_t value = 0;  // the byte, or the colour attribute
  MacroAction action = MacroAction::None;
  int number = 0;     // "@POS:nn@" and "@DELAY:nn@"
  Text text;          // an information macro's value, in its field width
  bool operator==(const DisplayToken&) const = default;
};

class DisplayScanner {
 public:
  // Without a caller ("--raw"), only "@X", "@CLS@" and "@MORE@" act and
  // every macro is shown as written.
  explicit DisplayScanner(const SampleCaller* caller) : caller_(caller) {}

  // Appends the tokens the bytes complete. Text tokens point into `bytes`:
  // take them before the bytes go.
  void Feed(std::string_view bytes, std::vector<DisplayToken>& tokens);
  // The file has ended: what is held back is ordinary text.
  void Finish(std::vector<DisplayToken>& tokens);

 private:
  void Resolve(std::vector<DisplayToken>& tokens);
  bool Complete(const MacroForm& form, std::vector<DisplayToken>& tokens) const;

  const SampleCaller* caller_;
  std::string held_;  // starts with '@' whenever it is not empty
};

}  // namespace yarchrn
