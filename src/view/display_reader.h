// What a display file comes to, in whatever board's codes it was written:
// the bytes a caller's terminal receives, colours, actions and information
// macros. A reader for each kind of file turns its bytes into these; the
// viewer acts on them and the exports write them in another board's codes.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/codes/pcboard_macros.h"
#include "platform/codes/text.h"

namespace yarchrn {

struct DisplayToken {
  // SaveColour and RestoreColour: "@X00" and "@XFF", as the board reads them.
  enum class Kind : uint8_t { Byte, Text, Colour, SaveColour, RestoreColour, Action, Value, Macro };
  Kind kind = Kind::Byte;
  uint8_t value = 0;  // the byte, or the colour attribute
  char justify = 0;   // a Macro's field: 0 left, 'C' centred, 'R' to the right; its width in number
  MacroAction action = MacroAction::None;
  int number = 0;     // "@POS:nn@" and "@DELAY:nn@" (tenths of a second, 0 to 255)
  // Text: a run of bytes without codes, inside the bytes just fed (or the
  // reader's own, until the next feed).
  std::string_view run;
  Text text;          // an information macro's value in its field width, or its name (Macro)
  // A Macro's stand-in where the target has no such macro: the value given
  // for it, or blanks, in its field.
  Text standIn;
  bool operator==(const DisplayToken&) const = default;
};

class DisplayReader {
 public:
  virtual ~DisplayReader() = default;
  // Appends the tokens the bytes complete; a code cut off by the end of the
  // bytes waits for the next ones. Text tokens point into `bytes`: take them
  // before the bytes go.
  virtual void Feed(std::string_view bytes, std::vector<DisplayToken>& tokens) = 0;
  // The file has ended: what is held back is ordinary text.
  virtual void Finish(std::vector<DisplayToken>& tokens) = 0;
};

// A token of the kind appended, made in its place.
inline DisplayToken& AddToken(std::vector<DisplayToken>& tokens, DisplayToken::Kind kind) {
  DisplayToken& token = tokens.emplace_back();
  token.kind = kind;
  return token;
}
DisplayToken ByteToken(uint8_t byte);
DisplayToken ColourToken(uint8_t attribute);
DisplayToken ActionToken(MacroAction action, int number = 0);

}  // namespace yarchrn
