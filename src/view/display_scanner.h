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
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "view/sample_caller.h"

namespace yarchrn {

enum class Action { SaveColour, RestoreColour, Clear, More, Pause, Wait, ClearToEnd, Position, Beep, Delay, PagingOff, PagingOn, AutoMore, QuitOff, QuitOn, HangUp };

struct DisplayToken {
  enum class Kind { Byte, Text, Colour, Action, Value };
  Kind kind = Kind::Byte;
  // Text: a run of bytes without "@", inside the bytes just fed.
  std::string_view run;
  uint8_t value = 0;  // the byte, or the colour attribute
  Action action = Action::Clear;
  int number = 0;     // "@POS:nn@" and "@DELAY:nn@" (tenths of a second, 0 to 255)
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
  // How far a held "@" has come in the form "@NAME", "@NAME:12", "@NAME:12C",
  // each closed by "@".
  enum class FormState { Name, Colon, Digits, Justified, Closed, Broken };
  struct Form {
    FormState state = FormState::Name;
    int nameLength = 0;
    int digits = 0;
    int number = 0;
    char justify = 0;
  };
  static Form Step(Form form, char c);
  Form Replay() const;
  void Resolve(std::vector<DisplayToken>& tokens);
  // The first held byte goes through as text; the rest is looked at again.
  void PassOn(std::vector<DisplayToken>& tokens);
  bool Complete(std::vector<DisplayToken>& tokens) const;

  const SampleCaller* caller_;
  bool lineStart_ = true;  // nothing but colour codes since the file's last line end
  std::string held_;  // starts with '@' whenever it is not empty
  Form form_;         // of what follows the held '@'
};

}  // namespace yarchrn
