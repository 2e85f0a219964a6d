// Code page 437: the glyph table, and the ways back from Unicode and down to
// ASCII for terminals that cannot show it.
#include "platform/codes/cp437.h"

#include <array>
#include <cstring>
#include <cctype>
#include <cstdlib>
#include <unordered_map>

namespace yarchrn {
namespace {

// Codes 0 to 31 in their graphic forms (0 is shown as a blank).
constexpr std::array<char16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
  if (code < 32) return kLow[code];
  if (code == 127) return 0x2302;
  if (code < 128) return code;
  return kHigh[code - 128];
}

std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string Cp437ToUtf8(uint8_t code) { return Utf8Of(Cp437ToUnicode(code)); }

std::string_view Cp437Utf8View(uint8_t code) {
  static const std::array<std::string, 256> kUtf8 = [] {
    std::array<std::string, 256> table;
    for (int c = 0; c < 256; ++c) table[c] = Cp437ToUtf8(static_cast<uint8_t>(c));
    return table;
  }();
  return kUtf8[code];
}

std::string TextToUtf8(const std::string& text) {
  std::string out;
  AppendUtf8(text, out);
  return out;
}

namespace {

// A glyph's UTF-8 in a room of fixed size, copied whole: at most three bytes.
struct Utf8Glyph {
  static constexpr size_t kRoom = 4;
  std::array<char, kRoom> bytes{};
  size_t size = 0;
};

}  // namespace

void AppendUtf8(std::string_view text, std::string& out, bool asciiAsItself) {
  // Each byte as its glyph; and the same with ASCII as itself.
  using Glyphs = std::array<Utf8Glyph, 256>;
  static const std::array<Glyphs, 2> kTables = [] {
    std::array<Glyphs, 2> tables;
    for (int c = 0; c < 256; ++c) {
      for (int ascii = 0; ascii < 2; ++ascii) {
        Utf8Glyph& glyph = tables[ascii][c];
        if (ascii == 1 && c < 0x80) {
          glyph.bytes[0] = static_cast<char>(c);
          glyph.size = 1;
        } else {
          glyph.size = Cp437Utf8View(static_cast<uint8_t>(c)).copy(glyph.bytes.data(), Utf8Glyph::kRoom);
        }
      }
    }
    return tables;
  }();
  const Glyphs& glyphs = kTables[asciiAsItself ? 1 : 0];
  const size_t had = out.size();
  out.resize(had + text.size() * Utf8Glyph::kRoom);
  char* at = out.data() + had;
  for (const char c : text) {
    const Utf8Glyph& glyph = glyphs[static_cast<uint8_t>(c)];
    std::memcpy(at, glyph.bytes.data(), Utf8Glyph::kRoom);
    at += glyph.size;
  }
  out.resize(static_cast<size_t>(at - out.data()));
}

char Cp437ToAscii(uint8_t code) {
  if (code == 0) return ' ';
  if (code >= 32 && code < 127) return static_cast<char>(code);
  char32_t u = Cp437ToUnicode(code);
  if (u < 0x2500 || u > 0x256C) return '?';
  // The box-drawing block: horizontal lines, vertical lines, everything else a joint.
  switch (u) {
    case 0x2500: case 0x2550: return '-';
    case 0x2502: case 0x2551: return '|';
    default: return '+';
  }
}

namespace {

// The byte of every glyph beyond ASCII, acting codes included.
const std::unordered_map<char32_t, uint8_t>& GlyphCodes() {
  static const std::unordered_map<char32_t, uint8_t> codes = [] {
    std::unordered_map<char32_t, uint8_t> map;
    for (int code = 1; code < 256; ++code) {
      const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
      if (glyph >= 0x80) map.emplace(glyph, static_cast<uint8_t>(code));
    }
    return map;
  }();
  return codes;
}

}  // namespace

std::optional<uint8_t> GlyphCode(char32_t codePoint) {
  const auto& codes = GlyphCodes();
  const auto found = codes.find(codePoint);
  if (found == codes.end()) return std::nullopt;
  return found->second;
}

bool IsActingCode(uint8_t code) {
  switch (code) {
    case 0: case 5: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 17: case 19:
    case 24: case 26: case 27: case 28: case 29: case 30: case 31: case 127:
      return true;
    default:
      return false;
  }
}

std::optional<uint8_t> UnicodeToCp437(char32_t codePoint) {
  if (codePoint < 0x80) return std::nullopt;
  const std::optional<uint8_t> code = GlyphCode(codePoint);
  if (!code || IsActingCode(*code)) return std::nullopt;
  return code;
}

int Utf8Sequence(std::string_view bytes, size_t at, char32_t* codePoint) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  int length = 0;
  char32_t value = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if (at + i >= bytes.size()) return -1;
    const auto next = static_cast<unsigned char>(bytes[at + i]);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  *codePoint = value;
  return length;
}

size_t WholeUtf8Length(std::string_view bytes) {
  constexpr size_t kLongestSequence = 4;
  for (size_t back = 1; back < kLongestSequence && back <= bytes.size(); ++back) {
    const size_t at = bytes.size() - back;
    if ((static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80) {
      char32_t codePoint = 0;
      return Utf8Sequence(bytes, at, &codePoint) < 0 ? at : bytes.size();
    }
  }
  return bytes.size();
}

char Cp437Of(char32_t codePoint, long* replaced) {
  if (const std::optional<uint8_t> code = UnicodeToCp437(codePoint)) return static_cast<char>(*code);
  ++*replaced;
  return '?';
}

std::string Utf8ToCp437(std::string_view utf8, long* replaced) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    char32_t codePoint = 0;
    const int length = Utf8Sequence(utf8, at, &codePoint);
    if (length == 1) {
      out += utf8[at++];
    } else if (length > 1) {
      out += Cp437Of(codePoint, replaced);
      at += static_cast<size_t>(length);
    } else {
      out += '?';
      ++*replaced;
      ++at;
    }
  }
  return out;
}

void Utf8Guess::Feed(std::string_view piece) {
  if (!valid_ || piece.empty()) return;
  std::string joined;
  if (!carry_.empty()) {
    joined = carry_ + std::string(piece);
    piece = joined;
    carry_.clear();
  }
  if (!started_) {
    // The mark may come cut across the first pieces.
    if (piece.size() < kByteOrderMark.size() && kByteOrderMark.substr(0, piece.size()) == piece) {
      carry_ = piece;
      return;
    }
    started_ = true;
    mark_ = piece.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  }
  for (size_t at = 0; at < piece.size();) {
    if (static_cast<unsigned char>(piece[at]) < 0x80) {
      ++at;
      continue;
    }
    char32_t codePoint = 0;
    const int length = Utf8Sequence(piece, at, &codePoint);
    if (length < 0) {
      carry_ = piece.substr(at);
      return;
    }
    if (length == 0) {
      valid_ = false;
      return;
    }
    if (length >= 3 || GlyphCode(codePoint)) evidence_ = true;
    at += static_cast<size_t>(length);
  }
}

bool Utf8Guess::Utf8() const {
  if (mark_) return true;
  return valid_ && carry_.empty() && evidence_;
}

std::string HighGlyphsToUtf8(std::string_view bytes) {
  std::string out;
  AppendUtf8(bytes, out, true);
  return out;
}

std::string TakeUtf16(std::string& bytes, ByteOrder order, bool atEnd) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto unitAt = [&](size_t at) {
    const auto first = static_cast<unsigned char>(bytes[at]), second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char32_t>(order == ByteOrder::Little ? first | second << 8 : first << 8 | second);
  };
  std::string out;
  size_t at = 0;
  while (at + 2 <= bytes.size()) {
    const char32_t unit = unitAt(at);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (at + 4 > bytes.size() && !atEnd) break;
      const char32_t low = at + 4 <= bytes.size() ? unitAt(at + 2) : 0;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out += Utf8Of(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        at += 4;
        continue;
      }
      out += Utf8Of(kReplacement);
    } else {
      out += Utf8Of(unit >= 0xDC00 && unit <= 0xDFFF ? kReplacement : unit);
    }
    at += 2;
  }
  bytes.erase(0, at);
  if (atEnd && !bytes.empty()) {
    out += Utf8Of(kReplacement);
    bytes.clear();
  }
  return out;
}

std::optional<TextEncoding> TextChoiceFromEnvironment() {
  const char* value = std::getenv("YARCHRN_TEXT");
  if (!value) return std::nullopt;
  std::string choice = value;
  for (char& c : choice) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (choice == "cp437") return TextEncoding::Cp437;
  if (choice == "utf-8" || choice == "utf8") return TextEncoding::Utf8;
  if (choice == "latin1" || choice == "iso-8859-1") return TextEncoding::Latin1;
  if (choice == "cp1252" || choice == "windows-1252") return TextEncoding::Cp1252;
  return std::nullopt;
}

namespace {

// Windows' Western code page where it differs from ISO 8859-1: its
// characters for 0x80 to 0x9F (0 where it has none).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

std::string ToCp437(std::string_view bytes, TextEncoding encoding, long* replaced) {
  if (encoding == TextEncoding::Cp437) return std::string(bytes);
  if (encoding == TextEncoding::Utf8) return Utf8ToCp437(bytes, replaced);
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
      continue;
    }
    const char32_t codePoint = encoding == TextEncoding::Cp1252 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
    const std::optional<uint8_t> code = codePoint == 0 ? std::nullopt : UnicodeToCp437(codePoint);
    if (!code) ++*replaced;
    out += code ? static_cast<char>(*code) : '?';
  }
  return out;
}

}  // namespace yarchrn
