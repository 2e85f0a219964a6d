// The tables of the boards' codes. Colour codes that run over every value
// are listed by a loop, each spelling the board reads with it; the first
// spelling of a meaning is the one written.
#include "view/board_codes.h"

#include <algorithm>
#include <cctype>

#include "platform/codes/attribute.h"
#include "platform/codes/display_codes.h"

namespace yarchrn {

uint8_t CodeMeaning::AppliedTo(uint8_t attribute) const {
  const Attribute now(attribute);
  switch (kind) {
    case Kind::Colours:
      return static_cast<uint8_t>(value);
    case Kind::Foreground:
      return Attribute(value, now.Background(), now.Blinks()).Byte();
    case Kind::Hue:
      return Attribute(value | (now.Bright() ? 8 : 0), now.Background(), now.Blinks()).Byte();
    case Kind::Background:
      return Attribute(now.Foreground(), value, now.Blinks()).Byte();
    case Kind::Backdrop:
      return Attribute(now.Foreground(), value & 7, (value & 8) != 0).Byte();
    case Kind::Bright:
      return Attribute(now.Foreground() | 8, now.Background(), now.Blinks()).Byte();
    case Kind::Blink:
      return Attribute(now.Foreground(), now.Background(), true).Byte();
    case Kind::Normal:
      return 7;
    default:
      return attribute;
  }
}

bool CodeMeaning::IsColour() const {
  switch (kind) {
    case Kind::Colours:
    case Kind::Foreground:
    case Kind::Hue:
    case Kind::Background:
    case Kind::Backdrop:
    case Kind::Bright:
    case Kind::Blink:
    case Kind::Normal:
      return true;
    default:
      return false;
  }
}

CodeMeaning KindMeaning(CodeMeaning::Kind kind, int value) {
  CodeMeaning meaning;
  meaning.kind = kind;
  meaning.value = value;
  return meaning;
}

CodeMeaning ColoursMeaning(uint8_t attribute) { return KindMeaning(CodeMeaning::Kind::Colours, attribute); }

CodeMeaning ActionMeaning(MacroAction action, int number) {
  CodeMeaning meaning = KindMeaning(CodeMeaning::Kind::Action);
  meaning.action = action;
  meaning.number = number;
  return meaning;
}

CodeMeaning MacroMeaning(std::string_view name) {
  CodeMeaning meaning = KindMeaning(CodeMeaning::Kind::Macro);
  meaning.name = name;
  return meaning;
}

BoardCodes::BoardCodes(std::vector<BoardCode> codes, std::vector<CodeEscape> escapes, FieldForm fields,
                       bool repeatsColours)
    : codes_(std::move(codes)), escapes_(std::move(escapes)), fields_(fields), repeatsColours_(repeatsColours) {
  for (const BoardCode& code : codes_) {
    if (code.use != BoardCode::Use::Written) {
      read_.emplace_back(code.text, &code);
      if (leads_.find(code.text[0]) == std::string::npos) leads_ += code.text[0];
    }
    if (code.use == BoardCode::Use::Read || !written_.emplace(code.meaning, &code.text).second) continue;
    if (ByValue(code.meaning)) byValue_[static_cast<size_t>(code.meaning.kind) * kValues + code.meaning.value] = &code.text;
    if (code.meaning.kind == CodeMeaning::Kind::Action && code.meaning.action == MacroAction::Delay) {
      delays_.emplace_back(code.meaning.number, &code.text);
    }
  }
  std::sort(read_.begin(), read_.end());
  std::sort(delays_.begin(), delays_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
}

CodeMatch BoardCodes::Match(std::string_view held) const {
  const auto found = std::lower_bound(read_.begin(), read_.end(), held,
                                      [](const auto& entry, std::string_view text) { return entry.first < text; });
  if (found == read_.end() || !found->first.starts_with(held)) return {};
  if (found->first.size() == held.size()) return {CodeMatch::State::Whole, found->second};
  return {CodeMatch::State::Partial};
}

bool BoardCodes::ByValue(const CodeMeaning& meaning) {
  return static_cast<size_t>(meaning.kind) < kValueKinds && meaning.kind != CodeMeaning::Kind::Action &&
         meaning.value >= 0 && static_cast<size_t>(meaning.value) < kValues && meaning.action == MacroAction::None &&
         meaning.number == 0 && meaning.name.empty();
}

const std::string* BoardCodes::Written(const CodeMeaning& meaning) const {
  if (ByValue(meaning)) return byValue_[static_cast<size_t>(meaning.kind) * kValues + static_cast<size_t>(meaning.value)];
  const auto found = written_.find(meaning);
  return found == written_.end() ? nullptr : found->second;
}

namespace {

using Kind = CodeMeaning::Kind;
using Use = BoardCode::Use;

CodeMeaning Meaning(Kind kind, int value = 0) { return KindMeaning(kind, value); }

std::string TwoDigits(int number) { return {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)}; }

// A hexadecimal digit as the board reads it: the upper-case spelling first.
std::string Spellings(char digit) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(digit)));
  return lower == digit ? std::string{digit} : std::string{digit, lower};
}

// Every attribute as two hexadecimal digits between `before` and `after`:
// upper-case digits written, every spelling with lower-case ones read.
void AddHexColours(std::vector<BoardCode>& codes, std::string_view before, std::string_view after) {
  for (int attribute = 0; attribute < 256; ++attribute) {
    const Text digits = HexByte(static_cast<uint8_t>(attribute));
    for (const char high : Spellings(digits[0])) {
      for (const char low : Spellings(digits[1])) {
        const bool written = high == digits[0] && low == digits[1];
        codes.push_back({std::string(before) + high + low + std::string(after),
                         ColoursMeaning(static_cast<uint8_t>(attribute)), written ? Use::Both : Use::Read});
      }
    }
  }
}

// Renegade, Mystic and ENiGMA. Text that would open a code is broken by
// the present foreground after its first byte: "|" (the colours and
// Mystic's codes) and "%" (Renegade's MCI codes, "%CL", "%DE" and the
// rest).
BoardCodes PipeCodes() {
  std::vector<BoardCode> codes;
  for (int colour = 0; colour < 16; ++colour) codes.push_back({"|" + TwoDigits(colour), Meaning(Kind::Foreground, colour)});
  // |16-|23 the steady backgrounds, |24-|31 the same ones blinking.
  for (int backdrop = 0; backdrop < 16; ++backdrop) {
    codes.push_back({"|" + TwoDigits(16 + backdrop), Meaning(Kind::Backdrop, backdrop)});
  }
  codes.push_back({"|CL", ActionMeaning(MacroAction::Clear)});
  codes.push_back({"|PA", ActionMeaning(MacroAction::More)});
  codes.push_back({"|BN", MacroMeaning("BOARDNAME")});
  codes.push_back({"|UH", MacroMeaning("USER")});
  return BoardCodes(std::move(codes), {{'|', CodeEscape::Then::Foreground}, {'%', CodeEscape::Then::Foreground}}, {},
                    true);
}

// Synchronet: byte 1 and one character, in either letter case. A pair the
// table gives no use (the cursor codes, the ones that choose users) is
// swallowed, as the board swallows it.
CodeMeaning CtrlAMeaning(char c) {
  static constexpr std::string_view kHues = "KBGCRMYW";  // in PC colour order
  if (const size_t hue = kHues.find(c); hue != std::string_view::npos) return Meaning(Kind::Hue, static_cast<int>(hue));
  if (c >= '0' && c <= '7') return Meaning(Kind::Background, Attribute::FromAnsi(c - '0'));
  switch (c) {
    case 'H':
      return Meaning(Kind::Bright);
    case 'I':
      return Meaning(Kind::Blink);
    case 'N':
      return Meaning(Kind::Normal);
    case 'L':
      return ActionMeaning(MacroAction::Clear);
    case 'P':
      return ActionMeaning(MacroAction::More);
    case '>':
      return ActionMeaning(MacroAction::ClearToEnd);
    case ',':
      return ActionMeaning(MacroAction::Delay, 1);
    case ';':
      return ActionMeaning(MacroAction::Delay, 5);
    case '.':
      return ActionMeaning(MacroAction::Delay, 20);
    case 'A':
      return Meaning(Kind::Byte, 1);
    default:
      return {};
  }
}

BoardCodes CtrlACodes() {
  std::vector<BoardCode> codes;
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const CodeMeaning meaning = CtrlAMeaning(upper);
    const bool written = c == upper && meaning.kind != Kind::Nothing;
    codes.push_back({std::string{'\x01', c}, meaning, written ? Use::Both : Use::Read});
  }
  // Its @-codes of PCBoard's names, written for macros kept as macros.
  for (const std::string_view name : {"USER", "CITY", "BOARDNAME", "DATAPHONE", "BPS", "BYTELIMIT", "BYTESLEFT",
                                      "CONFNUM", "DAYBYTES", "DLBYTES", "DLFILES"}) {
    codes.push_back({"@" + std::string(name) + "@", MacroMeaning(name), Use::Written});
  }
  // Text that would open one of its other codes is broken by the present
  // colours (from "N") after its first byte: "@" (its @-codes, "@HANGUP@",
  // "@EXEC:...@" and the rest), "`" and "\xA3" (ú; "`[" and "ú[" read as
  // ESC [), byte 3 (^C and a digit, a colour) and "|" (the pipe colours
  // of the other boards, which it takes as well).
  return BoardCodes(std::move(codes),
                    {{'\x01', CodeEscape::Then::Replaced},
                     {'@', CodeEscape::Then::Colours},
                     {'`', CodeEscape::Then::Colours},
                     {'\xA3', CodeEscape::Then::Colours},
                     {'\x03', CodeEscape::Then::Colours},
                     {'|', CodeEscape::Then::Colours}},
                    {"-L", "-R"});
}

BoardCodes WildcatCodes() {
  std::vector<BoardCode> codes;
  AddHexColours(codes, "@", "@");
  codes.push_back({"@CLS@", ActionMeaning(MacroAction::Clear)});
  codes.push_back({"@PAUSE@", ActionMeaning(MacroAction::More)});
  codes.push_back({"@BBS@", MacroMeaning("BOARDNAME")});
  codes.push_back({"@CITY@", MacroMeaning("CITY")});
  codes.push_back({"@DAYBYTES@", MacroMeaning("DAYBYTES")});
  return BoardCodes(std::move(codes), {{'@', CodeEscape::Then::Colours}});
}

// A form feed clears a Telegard caller's screen: the format's clear, read
// as one, so that an export writes the target's clear for it. Text that
// would open a code ("`" and its colours, "|" and the pipe colours it takes
// as well) is broken by the present colours.
BoardCodes TelegardCodes() {
  std::vector<BoardCode> codes;
  AddHexColours(codes, "`", "");
  codes.push_back({"\f", ActionMeaning(MacroAction::Clear)});
  return BoardCodes(std::move(codes), {{'`', CodeEscape::Then::Colours}, {'|', CodeEscape::Then::Colours}});
}

// The terminal acts on ANSI's sequences where they are read.
BoardCodes AnsiCodes() {
  return BoardCodes({{"\x1B[2J\x1B[H", ActionMeaning(MacroAction::Clear), Use::Written},
                     {"\x1B[K", ActionMeaning(MacroAction::ClearToEnd), Use::Written}});
}

// PCBoard's codes are the platform's; the table holds how a writer breaks
// "@" in text that could begin one.
BoardCodes PcboardCodes() { return BoardCodes({}, {{'@', CodeEscape::Then::Colours}}); }

}  // namespace

const BoardCodes& CodesOf(DisplayFormat format) {
  static const BoardCodes pipe = PipeCodes();
  static const BoardCodes ctrlA = CtrlACodes();
  static const BoardCodes wildcat = WildcatCodes();
  static const BoardCodes telegard = TelegardCodes();
  static const BoardCodes ansi = AnsiCodes();
  static const BoardCodes pcboard = PcboardCodes();
  static const BoardCodes none({});
  switch (format) {
    case DisplayFormat::Pipe:
      return pipe;
    case DisplayFormat::CtrlA:
      return ctrlA;
    case DisplayFormat::Wildcat:
      return wildcat;
    case DisplayFormat::Telegard:
      return telegard;
    case DisplayFormat::Ansi:
    case DisplayFormat::Utf8:
      return ansi;
    case DisplayFormat::PcBoard:
      return pcboard;
    case DisplayFormat::Plain:
      return none;
  }
  return none;
}

}  // namespace yarchrn
