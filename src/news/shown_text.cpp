// Titles shown as a caller reads them, and text written as JSON strings.
#include "news/shown_text.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/display_codes.h"

namespace yarchrn {

namespace {

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

std::string HexEscape(unsigned char byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
  return escaped;
}

}  // namespace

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
    const auto byte = static_cast<unsigned char>(text[at++]);
    if (IsControl(byte)) {
      shown += HexEscape(byte);
    } else if (byte < 0x80) {
      shown += static_cast<char>(byte);
    } else {
      shown += utf8 ? Cp437ToUtf8(byte) : HexEscape(byte);
    }
  }
  return shown;
}

std::string JsonString(const std::string& utf8) {
  std::string json = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escaped[7];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

}  // namespace yarchrn
