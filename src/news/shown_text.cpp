// Titles shown as a caller reads them.
#include "news/shown_text.h"

#include "platform/codes/cp437.h"
#include "platform/codes/display_codes.h"
#include "platform/codes/escape.h"

namespace yarchrn {

std::string CallerText(const Text& text, bool utf8) {
  std::string shown;
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '@') {
      // Colours and what the board does take nothing a caller reads; a
      // value the board puts in stays as written.
      const DisplayCodeMatch code = MatchDisplayCode(std::string_view(text).substr(at));
      const bool whole = code.state == DisplayCodeMatch::State::Whole;
      if (whole && (code.item.kind == DisplayItem::Kind::Colour || code.item.macro->kind == MacroKind::Action)) {
        at += code.length;
        continue;
      }
    }
    // Bytes that are neither a code's "@" nor beyond ASCII go as they are.
    size_t plain = at;
    while (plain < text.size() && text[plain] != '@' && static_cast<unsigned char>(text[plain]) < 0x80) ++plain;
    if (plain > at) {
      shown.append(text, at, plain - at);
      at = plain;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[at++]);
    if (utf8 && byte >= 0x80) {
      shown += Cp437ToUtf8(byte);
    } else {
      shown += static_cast<char>(byte);
    }
  }
  // The glyphs are all shown; what is left to escape are the control bytes,
  // and the bytes beyond ASCII where the reader has no UTF-8.
  return Escaped(shown, utf8 ? ReportCharset::Utf8 : ReportCharset::Ascii);
}

}  // namespace yarchrn
