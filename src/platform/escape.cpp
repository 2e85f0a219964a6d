// Escaping what a message quotes: control bytes, broken UTF-8 and the
// characters a reader acts on, as \x escapes.
#include "platform/escape.h"

#include "platform/cp437.h"

namespace yarchrn {

namespace {

// A character that changes how a terminal or the text around it behaves
// rather than showing: C1 controls (xterm and others take U+009B as the
// start of a control sequence) and the bidirectional embeddings, overrides
// and isolates, which can make a quoted name read as something else.
bool ActsOnTheReader(char32_t codePoint) {
  return (codePoint >= 0x80 && codePoint <= 0x9F) || (codePoint >= 0x202A && codePoint <= 0x202E) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069);
}

void AddHex(std::string& out, unsigned char byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

}  // namespace

std::string Escaped(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    char32_t codePoint = 0;
    const int length = Utf8Sequence(bytes, at, &codePoint);
    if (length <= 0) {
      AddHex(out, static_cast<unsigned char>(bytes[at++]));
      continue;
    }
    const bool shown = length == 1 ? codePoint >= 0x20 && codePoint != 0x7F : !ActsOnTheReader(codePoint);
    for (int i = 0; i < length; ++i, ++at) {
      if (shown) {
        out += bytes[at];
      } else {
        AddHex(out, static_cast<unsigned char>(bytes[at]));
      }
    }
  }
  return out;
}

}  // namespace yarchrn
