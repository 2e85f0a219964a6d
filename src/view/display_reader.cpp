// The tokens every display reader gives: a byte, a colour, an action.
#include "view/display_reader.h"

namespace yarchrn {

DisplayToken ByteToken(uint8_t byte) {
  DisplayToken token;
  token.kind = DisplayToken::Kind::Byte;
  token.value = byte;
  return token;
}

DisplayToken ColourToken(uint8_t attribute) {
  DisplayToken token = ByteToken(attribute);
  token.kind = DisplayToken::Kind::Colour;
  return token;
}

DisplayToken ActionToken(MacroAction action, int number) {
  DisplayToken token;
  token.kind = DisplayToken::Kind::Action;
  token.action = action;
  token.number = number;
  return token;
}

}  // namespace yarchrn
