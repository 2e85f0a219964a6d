// The codes are "@X" with two hexadecimal digits (either letter case), the
// PC attribute byte, and the macros of the board's table in the forms they
// are written in. Any other "@" text is shown as it stands, so a byte is held
// back only while it can still begin a code.
#include "platform/codes/display_codes.h"

#include <algorithm>

namespace yarchrn {

namespace {

constexpr long kTabStop = 8;
constexpr int kLongestNumber = 3;

bool IsNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

DisplayCodeMatch::State FollowsColour(std::string_view bytes) {
  const size_t n = std::min(bytes.size(), kColourCodeLength);
  if (n >= 2 && bytes[1] != 'X') return DisplayCodeMatch::State::None;
  for (size_t at = 2; at < n; ++at) {
    if (HexValue(bytes[at]) < 0) return DisplayCodeMatch::State::None;
  }
  return n == kColourCodeLength ? DisplayCodeMatch::State::Whole : DisplayCodeMatch::State::Partial;
}

}  // namespace

Text HexByte(uint8_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 15]};
}

Text ColourCode(Attribute colour) { return "@X" + HexByte(colour.Byte()); }

Text ActionMacro(MacroAction action, int number) {
  for (const PcboardMacro& macro : PcboardMacros()) {
    if (macro.kind != MacroKind::Action || macro.action != action) continue;
    return "@" + Text(macro.name) + (macro.numbered ? ":" + std::to_string(number) : "") + "@";
  }
  return {};
}

Text InformationMacro(const Text& name, int width, char justify) {
  if (width == 0) return "@" + name + "@";
  return "@" + name + ":" + std::to_string(width) + (justify != 0 ? Text(1, justify) : Text()) + "@";
}

DisplayCodeMatch MatchDisplayCode(std::string_view bytes, MacroForm* read) {
  using State = DisplayCodeMatch::State;
  if (read) *read = {};
  if (bytes.empty() || bytes[0] != '@') return {};
  if (const int attribute = LeadingColour(bytes); attribute >= 0) {
    return {State::Whole, {DisplayItem::Kind::Colour, static_cast<uint8_t>(attribute)}, kColourCodeLength};
  }
  const State colour = FollowsColour(bytes);
  const MacroForm form = ReadMacroForm(bytes);
  if (read) *read = form;
  if (form.state == State::Whole) {
    const PcboardMacro* macro = FindMacro(form.name);
    if (macro && FitsMacro(form, *macro)) {
      const int number = macro->kind == MacroKind::Information ? FieldWidth(form) : form.number;
      return {State::Whole, {.kind = DisplayItem::Kind::Macro, .macro = macro, .number = number}, form.length};
    }
  }
  if (colour == State::Partial || form.state == State::Partial) return {State::Partial};
  return {};
}

MacroForm ReadMacroForm(std::string_view bytes) {
  using State = DisplayCodeMatch::State;
  MacroForm form;
  if (bytes.empty() || bytes[0] != '@') return form;
  size_t at = 1;
  const auto partialAtEnd = [&] {
    if (at < bytes.size()) return false;
    form.state = State::Partial;
    return true;
  };
  while (at < bytes.size() && at <= kLongestMacroName && IsNameChar(bytes[at])) ++at;
  if (partialAtEnd() || at == 1) return form;
  // "@ENV=NAME@": the variable's name is part of the macro's.
  if (bytes.substr(1, at - 1) == kEnvironmentPrefix.substr(0, kEnvironmentPrefix.size() - 1) && bytes[at] == '=') {
    const size_t variable = ++at;
    while (at < bytes.size() && at - variable < kLongestMacroName && IsNameChar(bytes[at])) ++at;
    if (partialAtEnd() || at == variable) return form;
  }
  form.name = bytes.substr(1, at - 1);
  if (bytes[at] == ':') {
    ++at;
    while (at < bytes.size() && form.digits < kLongestNumber && IsDigit(bytes[at])) {
      form.number = form.number * 10 + (bytes[at++] - '0');
      ++form.digits;
    }
    if (partialAtEnd() || form.digits == 0) return form;
    if (bytes[at] == 'C' || bytes[at] == 'R') {
      form.justify = bytes[at++];
      if (partialAtEnd()) return form;
    }
  }
  if (bytes[at] != '@') return form;
  form.state = State::Whole;
  form.length = at + 1;
  return form;
}

bool FitsField(const MacroForm& form) { return form.digits == 0 || form.number > 0; }

int FieldWidth(const MacroForm& form) { return std::min(form.number, kFieldColumns); }

bool FitsMacro(const MacroForm& form, const PcboardMacro& macro) {
  if (macro.kind == MacroKind::Information) return FitsField(form);
  return macro.numbered == (form.digits > 0) && form.justify == 0;
}

namespace {

// One step of a text on a caller's screen: a whole display code, or a byte.
struct VisiblePiece {
  size_t length = 1;
  long columns = 1;
  bool unsized = false;  // an information macro without a width
};

// The piece at position at (from 0), `shown` columns after the text's start.
VisiblePiece PieceAt(std::string_view text, size_t at, long shown, StartColumn start) {
  if (text[at] != '@') return {};
  const DisplayCodeMatch code = MatchDisplayCode(text.substr(at));
  if (code.state != DisplayCodeMatch::State::Whole) return {};
  const DisplayItem& item = code.item;
  VisiblePiece piece{.length = code.length, .columns = 0};
  if (item.kind == DisplayItem::Kind::Colour) return piece;
  const auto written = static_cast<long>(code.length);
  switch (item.macro->width) {
    case MacroWidth::None:
      break;
    case MacroWidth::ToColumn:
      piece.columns = start ? std::max(item.number - (*start + shown), 0L) : written;
      break;
    case MacroWidth::Field:
      piece.unsized = item.number == 0;
      piece.columns = piece.unsized ? written : item.number;
      break;
  }
  return piece;
}

}  // namespace

long VisibleWidth(std::string_view text, StartColumn start) {
  long width = 0;
  for (size_t at = 0; at < text.size();) {
    // Up to the next "@", each byte takes a column.
    const size_t code = std::min(text.find('@', at), text.size());
    width += static_cast<long>(code - at);
    if ((at = code) == text.size()) break;
    const VisiblePiece piece = PieceAt(text, at, width, start);
    width += piece.columns;
    at += piece.length;
  }
  return width;
}

bool HoldsUnsizedMacro(std::string_view text) {
  for (size_t at = text.find('@'); at != std::string_view::npos;) {
    const VisiblePiece piece = PieceAt(text, at, 0, std::nullopt);
    if (piece.unsized) return true;
    at = text.find('@', at + piece.length);
  }
  return false;
}

long DelayTenths(std::string_view text) {
  long tenths = 0;
  for (size_t at = text.find('@'); at != std::string_view::npos;) {
    const DisplayCodeMatch code = MatchDisplayCode(text.substr(at));
    const bool whole = code.state == DisplayCodeMatch::State::Whole;
    if (whole && code.item.kind == DisplayItem::Kind::Macro && code.item.macro->action == MacroAction::Delay &&
        code.item.number <= kLongestDelay) {
      tenths += code.item.number;
    }
    at = text.find('@', at + (whole ? code.length : 1));
  }
  return tenths;
}

std::string LeftVisible(std::string_view text, long width, StartColumn start) {
  long shown = 0;
  size_t at = 0;
  while (at < text.size()) {
    const VisiblePiece piece = PieceAt(text, at, shown, start);
    if (shown + piece.columns > width) break;
    shown += piece.columns;
    at += piece.length;
  }
  return std::string(text.substr(0, at));
}

std::string ExpandTabs(std::string_view text, StartColumn start) {
  std::string out;
  out.reserve(text.size());
  long column = 0;
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '\t') {
      const long blanks = kTabStop - column % kTabStop;
      out.append(static_cast<size_t>(blanks), ' ');
      column += blanks;
      ++at;
      continue;
    }
    const VisiblePiece piece = PieceAt(text, at, column, start);
    out.append(text.substr(at, piece.length));
    column += piece.columns;
    at += piece.length;
  }
  return out;
}

}  // namespace yarchrn
