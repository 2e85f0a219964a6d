// Splits a display file into the bytes a caller's terminal receives, "@X"
// colour codes and the board's "@" macros, left to right as the board reads
// it: "@X" with two hexadecimal digits ("@X00" saves the colour and "@XFF"
// brings the saved one back, as on the board); an action macro ("@CLS@",
// "@POS:nn@", ...; "@HANGUP@" only where a line of the file begins, the one
// place the board looks for it); an information macro ("@USER@", with an optional field
// width "@USER:30@", "@USER:30C@" centred or "@USER:30R@" to the right),
// replaced by the sample caller's value. Any other "@" text stays text.
// Streaming: a code split across reads is found as if it came in one, and no
// more than a macro's longest form is held back.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_codes.h"
#include "platform/pcboard_macros.h"
#include "platform/text.h"
#include "view/display_reader.h"
#include "view/sample_caller.h"

namespace yarchrn {

class DisplayScanner : public DisplayReader {
 public:
  // Without a caller ("--raw"), only "@X", "@CLS@" and "@MORE@" act and
  // every macro is shown as written. With `keepMacros`, an information
  // macro that the caller knows comes as itself, not as its value.
  explicit DisplayScanner(const SampleCaller* caller, bool keepMacros = false)
      : caller_(caller), keepMacros_(keepMacros) {}

  void Feed(std::string_view bytes, std::vector<DisplayToken>& tokens) override;
  // The file has ended: what is held back is ordinary text.
  void Finish(std::vector<DisplayToken>& tokens) override;

 private:
  void Resolve(std::vector<DisplayToken>& tokens);
  // The first held byte goes through as text; the rest is looked at again.
  void PassOn(std::vector<DisplayToken>& tokens);
  bool Complete(const MacroForm& form, std::vector<DisplayToken>& tokens) const;

  const SampleCaller* caller_;
  bool keepMacros_;
  bool lineStart_ = true;  // nothing but colour codes since the file's last line end
  std::string held_;  // starts with '@' whenever it is not empty
};

// An action macro as the board reads it ("@CLS@", "@POS:12@").
Text ActionMacro(MacroAction action, int number = 0);
// An information macro with its field: "@USER@", "@USER:30@", "@USER:30C@".
Text InformationMacro(const Text& name, int width, char justify);

}  // namespace yarchrn
