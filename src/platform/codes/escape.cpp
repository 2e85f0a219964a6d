// Escaping for every target over one reading of the characters: shown,
// acting (a control byte, a C1 control, a bidirectional override) or not
// UTF-8.
#include "platform/codes/escape.h"

#include "platform/codes/cp437.h"

namespace yarchrn {

namespace {

// One character of the text as the targets see it.
struct Character {
  std::string_view bytes;  // its bytes (one when it is not UTF-8)
  char32_t codePoint = 0;
  bool utf8 = true;   // false: a byte that is not part of a UTF-8 character
  bool shown = true;  // false: a control, or a character that acts on the reader
};

// A character that changes how a terminal or the text around it behaves
// rather than showing: the C0 controls and Delete, the C1 controls (xterm
// and others take U+009B as the start of a control sequence) and the
// bidirectional embeddings, overrides and isolates, which can make a quoted
// name read as something else.
bool ActsOnTheReader(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) ||
         (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

// The character at `at`, which must be inside the text.
Character CharacterAt(std::string_view text, size_t at) {
  // Most text is printable ASCII.
  if (const auto byte = static_cast<unsigned char>(text[at]); byte >= 0x20 && byte < 0x7F) {
    return {text.substr(at, 1), byte, true, true};
  }
  char32_t codePoint = 0;
  const int length = Utf8Sequence(text, at, &codePoint);
  if (length <= 0) return {text.substr(at, 1), static_cast<unsigned char>(text[at]), false, false};
  return {text.substr(at, static_cast<size_t>(length)), codePoint, true, !ActsOnTheReader(codePoint)};
}

// Calls each(character) for every character of the text, in order.
template <typename Each>
void ForEachCharacter(std::string_view text, Each each) {
  for (size_t at = 0; at < text.size();) {
    const Character character = CharacterAt(text, at);
    each(character);
    at += character.bytes.size();
  }
}

constexpr char kDigits[] = "0123456789abcdef";

void AddHex(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
  }
}

// Markup: the references the target needs, tabs and line ends kept, the
// rest as a report shows it.
std::string MarkupEscaped(std::string_view utf8, bool apostrophe) {
  std::string out;
  out.reserve(utf8.size());
  ForEachCharacter(utf8, [&](const Character& c) {
    switch (c.codePoint) {
      case '&': out += "&amp;"; return;
      case '<': out += "&lt;"; return;
      case '>': out += "&gt;"; return;
      case '"': out += "&quot;"; return;
      case '\'': out += apostrophe ? "&#39;" : "'"; return;
      case '\t': case '\n': case '\r': out += c.bytes; return;
      default: break;
    }
    if (c.shown) {
      out += c.bytes;
    } else {
      AddHex(out, c.bytes);
    }
  });
  return out;
}

}  // namespace

std::string Escaped(std::string_view bytes, ReportCharset charset) {
  // Most text is printable ASCII through and through: it stays as it is.
  size_t plain = 0;
  while (plain < bytes.size() && static_cast<unsigned char>(bytes[plain]) >= 0x20 &&
         static_cast<unsigned char>(bytes[plain]) < 0x7F) {
    ++plain;
  }
  std::string out(bytes.substr(0, plain));
  if (plain == bytes.size()) return out;
  out.reserve(bytes.size());
  ForEachCharacter(bytes.substr(plain), [&](const Character& c) {
    if (c.shown && (charset == ReportCharset::Utf8 || c.codePoint < 0x80)) {
      out += c.bytes;
    } else {
      AddHex(out, c.bytes);
    }
  });
  return out;
}

std::string ReportLine(std::string_view program, std::string_view message) {
  std::string line(program);
  line += ": ";
  line += Escaped(message);
  line += '\n';
  return line;
}

std::string JsonString(std::string_view utf8) {
  std::string json = "\"";
  ForEachCharacter(utf8, [&](const Character& c) {
    if (c.codePoint == '"' || c.codePoint == '\\') {
      json += '\\';
      json += c.bytes;
    } else if (c.shown) {
      json += c.bytes;
    } else if (!c.utf8) {
      json += "\\ufffd";
    } else {
      json += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) json += kDigits[(c.codePoint >> shift) & 0x0F];
    }
  });
  return json + "\"";
}

std::string HtmlEscaped(std::string_view utf8) { return MarkupEscaped(utf8, true); }

std::string XmlEscaped(std::string_view utf8) { return MarkupEscaped(utf8, false); }

}  // namespace yarchrn
