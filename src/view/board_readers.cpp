// The code-based formats share one shape: a lead byte ("|", byte 1, "@",
// "`") and a few bytes after it. Bytes are held from a lead byte only while
// they can still become a code, so a code split across reads is found as if
// it came in one; a lead byte that begins none is text.
#include "view/board_readers.h"

#include <initializer_list>
#include <string>
#include <unordered_map>

#include "platform/attribute.h"
#include "platform/control_sequences.h"
#include "platform/cp437.h"
#include "view/caller_terminal.h"
#include "view/display_scanner.h"

namespace yarchrn {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

constexpr int kEndOfFile = 26;

enum class Match { None, Partial, Whole };

// How far the held bytes follow a fixed code.
Match Follows(std::string_view held, std::string_view code) {
  const size_t n = std::min(held.size(), code.size());
  if (held.substr(0, n) != code.substr(0, n)) return Match::None;
  return n == code.size() ? Match::Whole : Match::Partial;
}

class LeadCodeReader : public DisplayReader {
 public:
  explicit LeadCodeReader(char lead) : lead_(lead) {}

  void Feed(std::string_view bytes, std::vector<DisplayToken>& tokens) override {
    size_t at = 0;
    while (at < bytes.size()) {
      if (held_.empty()) {
        const size_t next = std::min(bytes.find(lead_, at), bytes.size());
        if (next > at) {
          DisplayToken text;
          text.kind = DisplayToken::Kind::Text;
          text.run = bytes.substr(at, next - at);
          tokens.push_back(text);
        }
        if ((at = next) == bytes.size()) return;
      }
      held_ += bytes[at++];
      Resolve(tokens);
    }
  }

  void Finish(std::vector<DisplayToken>& tokens) override {
    for (char byte : held_) tokens.push_back(ByteToken(static_cast<uint8_t>(byte)));
    held_.clear();
  }

 protected:
  // The held bytes, lead byte first: a whole code (its tokens appended), the
  // beginning of one, or none.
  virtual Match Code(std::string_view held, std::vector<DisplayToken>& tokens) = 0;

  uint8_t attribute_ = 7;  // the colours the codes so far have set

  struct NamedCode {
    std::string_view code;
    MacroAction action;
  };
  // The held bytes as one of the format's codes that act by name.
  static Match Named(std::string_view held, std::initializer_list<NamedCode> codes, std::vector<DisplayToken>& tokens) {
    for (const NamedCode& named : codes) {
      const Match match = Follows(held, named.code);
      if (match == Match::Whole) tokens.push_back(ActionToken(named.action));
      if (match != Match::None) return match;
    }
    return Match::None;
  }

  // The lead byte, two hexadecimal digits and, where the format closes its
  // codes, "@".
  Match HexCode(std::string_view held, std::vector<DisplayToken>& tokens, bool closed) {
    for (size_t at = 1; at < held.size() && at < 3; ++at) {
      if (HexDigit(held[at]) < 0) return Match::None;
    }
    if (held.size() < (closed ? 4u : 3u)) return Match::Partial;
    if (closed && held[3] != '@') return Match::None;
    attribute_ = static_cast<uint8_t>(HexDigit(held[1]) * 16 + HexDigit(held[2]));
    tokens.push_back(ColourToken(attribute_));
    return Match::Whole;
  }

 private:
  void Resolve(std::vector<DisplayToken>& tokens) {
    while (!held_.empty()) {
      if (held_[0] != lead_) {
        tokens.push_back(ByteToken(static_cast<uint8_t>(held_[0])));
        held_.erase(0, 1);
        continue;
      }
      const Match match = Code(held_, tokens);
      if (match == Match::Whole) {
        held_.clear();
        return;
      }
      if (match == Match::Partial) return;
      tokens.push_back(ByteToken(static_cast<uint8_t>(held_[0])));
      held_.erase(0, 1);
    }
  }

  char lead_;
  std::string held_;
};

// "|00" to "|15" set the foreground and "|16" to "|23" the background, each
// keeping the other; "|CL" clears the screen and "|PA" pauses.
class PipeReader : public LeadCodeReader {
 public:
  PipeReader() : LeadCodeReader('|') {}

 protected:
  Match Code(std::string_view held, std::vector<DisplayToken>& tokens) override {
    if (const Match named = Named(held, {{"|CL", MacroAction::Clear}, {"|PA", MacroAction::More}}, tokens);
        named != Match::None) {
      return named;
    }
    if (held.size() >= 2 && !Digit(held[1])) return Match::None;
    if (held.size() < 3) return Match::Partial;
    if (!Digit(held[2])) return Match::None;
    const int number = (held[1] - '0') * 10 + (held[2] - '0');
    const Attribute now(attribute_);
    if (number <= 15) {
      attribute_ = Attribute(number, now.Background(), now.Blinks()).Byte();
    } else if (number <= 23) {
      attribute_ = Attribute(now.Foreground(), number - 16, now.Blinks()).Byte();
    } else {
      return Match::None;
    }
    tokens.push_back(ColourToken(attribute_));
    return Match::Whole;
  }
};

// Byte 1 and one character, in either letter case: K R G Y B M C W the
// foreground (the brightness kept), H bright, I blink, 0 to 7 the
// background, N light grey on black; L clears, P pauses, ">" clears to the
// end of the row, ",", ";" and "." wait a tenth, half a second and two
// seconds, "A" is byte 1 itself. Codes the viewer has no use for (the
// cursor codes, the ones that choose users) are swallowed, as the board
// swallows them.
class CtrlAReader : public LeadCodeReader {
 public:
  CtrlAReader() : LeadCodeReader('\x01') {}

 protected:
  Match Code(std::string_view held, std::vector<DisplayToken>& tokens) override {
    if (held.size() < 2) return Match::Partial;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(held[1])));
    const Attribute now(attribute_);
    static constexpr std::string_view kColours = "KBGCRMYW";  // in PC colour order
    if (const size_t colour = kColours.find(c); colour != std::string_view::npos) {
      attribute_ = Attribute(static_cast<int>(colour) | (now.Bright() ? 8 : 0), now.Background(), now.Blinks()).Byte();
    } else if (c >= '0' && c <= '7') {
      attribute_ = Attribute(now.Foreground(), Attribute::FromAnsi(c - '0'), now.Blinks()).Byte();
    } else if (c == 'H') {
      attribute_ = Attribute(now.Foreground() | 8, now.Background(), now.Blinks()).Byte();
    } else if (c == 'I') {
      attribute_ = Attribute(now.Foreground(), now.Background(), true).Byte();
    } else if (c == 'N') {
      attribute_ = 7;
    } else {
      Act(c, tokens);
      return Match::Whole;
    }
    tokens.push_back(ColourToken(attribute_));
    return Match::Whole;
  }

 private:
  static void Act(char c, std::vector<DisplayToken>& tokens) {
    switch (c) {
      case 'L':
        tokens.push_back(ActionToken(MacroAction::Clear));
        return;
      case 'P':
        tokens.push_back(ActionToken(MacroAction::More));
        return;
      case '>':
        tokens.push_back(ActionToken(MacroAction::ClearToEnd));
        return;
      case ',':
        tokens.push_back(ActionToken(MacroAction::Delay, 1));
        return;
      case ';':
        tokens.push_back(ActionToken(MacroAction::Delay, 5));
        return;
      case '.':
        tokens.push_back(ActionToken(MacroAction::Delay, 20));
        return;
      case 'A':
        tokens.push_back(ByteToken(1));
        return;
      default:
        return;
    }
  }
};

// "@BF@" (two hexadecimal digits), "@CLS@" and "@PAUSE@".
class WildcatReader : public LeadCodeReader {
 public:
  WildcatReader() : LeadCodeReader('@') {}

 protected:
  Match Code(std::string_view held, std::vector<DisplayToken>& tokens) override {
    if (const Match named = Named(held, {{"@CLS@", MacroAction::Clear}, {"@PAUSE@", MacroAction::More}}, tokens);
        named != Match::None) {
      return named;
    }
    return HexCode(held, tokens, true);
  }
};

// A backquote and two hexadecimal digits.
class TelegardReader : public LeadCodeReader {
 public:
  TelegardReader() : LeadCodeReader('`') {}

 protected:
  Match Code(std::string_view held, std::vector<DisplayToken>& tokens) override {
    return HexCode(held, tokens, false);
  }
};

// ANSI files and plain text: every byte goes to the terminal as it stands.
class BytesReader : public DisplayReader {
 public:
  void Feed(std::string_view bytes, std::vector<DisplayToken>& tokens) override {
    if (bytes.empty()) return;
    DisplayToken text;
    text.kind = DisplayToken::Kind::Text;
    text.run = bytes;
    tokens.push_back(text);
  }
  void Finish(std::vector<DisplayToken>& /*tokens*/) override {}
};

// The code page 437 byte that shows a character on the caller's terminal:
// the glyphs above 127, and the graphic forms of the control codes that the
// terminal shows rather than acts on; "?" for any other, and for the arrow
// of Ctrl-Z, which would end the file where it is read.
uint8_t GlyphByte(char32_t code) {
  static const std::unordered_map<char32_t, uint8_t> bytes = [] {
    std::unordered_map<char32_t, uint8_t> table;
    for (int byte = 1; byte < 256; ++byte) {
      if (byte == kEndOfFile) continue;
      if (byte >= 0x80 || (CallerTerminal::ShowsAsGlyph(static_cast<uint8_t>(byte)) && (byte < 0x20 || byte == 0x7F))) {
        table.emplace(Cp437ToUnicode(static_cast<uint8_t>(byte)), static_cast<uint8_t>(byte));
      }
    }
    return table;
  }();
  const auto found = bytes.find(code);
  return found == bytes.end() ? '?' : found->second;
}

// UTF-8 ANSI: each glyph back to its code page 437 byte ("?" for one that
// code page 437 lacks, and for bytes that are not UTF-8); the controls and
// escape sequences as they stand, a C1 control in its 7-bit form.
class Utf8Reader : public DisplayReader {
 public:
  void Feed(std::string_view bytes, std::vector<DisplayToken>& tokens) override {
    carry_.append(bytes);
    converted_.clear();
    size_t at = 0;
    while (at < carry_.size()) {
      char32_t code = 0;
      const int length = Utf8Sequence(carry_, at, &code);
      if (length < 0) break;
      if (length == 0) {
        converted_ += '?';
        ++at;
        continue;
      }
      at += static_cast<size_t>(length);
      if (IsC1Control(code)) {
        converted_ += SevenBitForm(code);
      } else {
        converted_ += code < 0x80 ? static_cast<char>(code) : static_cast<char>(GlyphByte(code));
      }
    }
    carry_.erase(0, at);
    if (converted_.empty()) return;
    DisplayToken text;
    text.kind = DisplayToken::Kind::Text;
    text.run = converted_;
    tokens.push_back(text);
  }

  void Finish(std::vector<DisplayToken>& tokens) override {
    if (!carry_.empty()) tokens.push_back(ByteToken('?'));
    carry_.clear();
  }

 private:
  std::string carry_;  // a character cut off by the end of a piece
  std::string converted_;
};

}  // namespace

std::unique_ptr<DisplayReader> MakeDisplayReader(DisplayFormat format, const SampleCaller* caller, bool keepMacros) {
  switch (format) {
    case DisplayFormat::PcBoard:
      return std::make_unique<DisplayScanner>(caller, keepMacros);
    case DisplayFormat::Ansi:
    case DisplayFormat::Plain:
      return std::make_unique<BytesReader>();
    case DisplayFormat::Utf8:
      return std::make_unique<Utf8Reader>();
    case DisplayFormat::Pipe:
      return std::make_unique<PipeReader>();
    case DisplayFormat::CtrlA:
      return std::make_unique<CtrlAReader>();
    case DisplayFormat::Wildcat:
      return std::make_unique<WildcatReader>();
    case DisplayFormat::Telegard:
      return std::make_unique<TelegardReader>();
  }
  return std::make_unique<BytesReader>();
}

}  // namespace yarchrn
