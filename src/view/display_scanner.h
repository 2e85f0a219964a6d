// The one reader of display files by their codes: bytes are held from a
// byte that leads a code only while they can still become one, so a code
// split across reads is found as if it came in one, and a lead byte that
// begins none is text. Which codes there are is the format's:
//
// - PCBoard's, by the platform's recogniser: "@X" with two hexadecimal
//   digits ("@X00" saves the colour and "@XFF" brings the saved one back, as
//   on the board); an action macro ("@CLS@", "@POS:nn@", ...; "@HANGUP@"
//   only where a line of the file begins, the one place the board looks for
//   it); an information macro ("@USER@", with an optional field width
//   "@USER:30@", "@USER:30C@" centred or "@USER:30R@" to the right), replaced
//   by the sample caller's value. Any other "@" text stays text.
// - every other board's, by its table (view/board_codes.h); its information
//   macros take the sample caller's values as PCBoard's do.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codes/display_codes.h"
#include "platform/codes/pcboard_macros.h"
#include "platform/codes/text.h"
#include "view/board_codes.h"
#include "view/display_format.h"
#include "view/display_reader.h"
#include "view/sample_caller.h"

namespace yarchrn {

class DisplayScanner : public DisplayReader {
 public:
  // Without a caller ("--raw"), only "@X", "@CLS@" and "@MORE@" act and
  // every macro is shown as written. With `keepMacros`, an information
  // macro that the caller knows comes as itself, not as its value.
  explicit DisplayScanner(const SampleCaller* caller, bool keepMacros = false)
      : DisplayScanner(DisplayFormat::PcBoard, caller, keepMacros) {}
  DisplayScanner(DisplayFormat format, const SampleCaller* caller, bool keepMacros = false);

  void Feed(std::string_view bytes, std::vector<DisplayToken>& tokens) override;
  // The file has ended: what is held back is ordinary text.
  void Finish(std::vector<DisplayToken>& tokens) override;

 private:
  struct Step {
    DisplayCodeMatch::State state = DisplayCodeMatch::State::None;
    size_t length = 0;  // of a whole code
  };
  void Resolve(std::vector<DisplayToken>& tokens);
  // The bytes, a lead byte first, against the format's codes; a whole
  // code's tokens appended. PCBoard's codes are decided by the bytes up to
  // their end, so they are matched in the bytes fed where they lie whole
  // there; a table's against the held bytes alone.
  Step PcboardCode(std::string_view bytes, std::vector<DisplayToken>& tokens);
  Step TableCode(std::vector<DisplayToken>& tokens);
  // Where the next lead byte is, from `at`; the end of the bytes when none is.
  size_t NextLead(std::string_view bytes, size_t at) const;
  // The first held byte goes through as text; the rest is looked at again.
  void PassOn(std::vector<DisplayToken>& tokens);
  // `macro`: the form's row of the board's table, null for a name it lacks.
  bool Complete(const MacroForm& form, const PcboardMacro* macro, std::vector<DisplayToken>& tokens) const;
  // An information macro the caller has a value for: the value in its field
  // (width 0: none), or the macro itself when kept.
  bool Fill(std::string_view name, int width, char justify, std::vector<DisplayToken>& tokens) const;

  bool pcboard_;
  const BoardCodes& codes_;
  std::string leads_;  // the bytes that begin a code
  std::array<bool, 256> isLead_{};
  const SampleCaller* caller_;
  bool keepMacros_;
  bool lineStart_ = true;  // nothing but colour codes since the file's last line end
  uint8_t attribute_ = 7;  // the colours a table's codes so far have set
  std::string held_;  // starts with a lead byte whenever it is not empty
};

}  // namespace yarchrn
