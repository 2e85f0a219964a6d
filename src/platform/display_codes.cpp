// The codes are "@X" with two hexadecimal digits (either letter case), the
// PC attribute byte; "@CLS@"; "@MORE@". Any other "@" text is shown as it
// stands, so a byte is held back only while it can still begin a code.
#include "platform/display_codes.h"

#include <algorithm>

namespace yarchrn {

namespace {

constexpr std::string_view kClear = "@CLS@";
constexpr std::string_view kMore = "@MORE@";
constexpr size_t kColourLength = 4;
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

// How far the bytes follow a fixed code: whole, a beginning, or not at all.
DisplayCodeMatch::State Follows(std::string_view bytes, std::string_view code) {
  const size_t n = std::min(bytes.size(), code.size());
  if (bytes.substr(0, n) != code.substr(0, n)) return DisplayCodeMatch::State::None;
  return n == code.size() ? DisplayCodeMatch::State::Whole : DisplayCodeMatch::State::Partial;
}

DisplayCodeMatch::State FollowsColour(std::string_view bytes) {
  const size_t n = std::min(bytes.size(), kColourLength);
  if (n >= 2 && bytes[1] != 'X') return DisplayCodeMatch::State::None;
  for (size_t at = 2; at < n; ++at) {
    if (HexValue(bytes[at]) < 0) return DisplayCodeMatch::State::None;
  }
  return n == kColourLength ? DisplayCodeMatch::State::Whole : DisplayCodeMatch::State::Partial;
}

}  // namespace

DisplayCodeMatch MatchDisplayCode(std::string_view bytes) {
  using State = DisplayCodeMatch::State;
  if (bytes.empty() || bytes[0] != '@') return {};
  const State colour = FollowsColour(bytes);
  if (colour == State::Whole) {
    const int attribute = HexValue(bytes[2]) * 16 + HexValue(bytes[3]);
    return {State::Whole, {DisplayItem::Kind::Colour, static_cast<uint8_t>(attribute)}, kColourLength};
  }
  const State clear = Follows(bytes, kClear);
  if (clear == State::Whole) return {State::Whole, {DisplayItem::Kind::ClearScreen}, kClear.size()};
  const State more = Follows(bytes, kMore);
  if (more == State::Whole) return {State::Whole, {DisplayItem::Kind::More}, kMore.size()};
  if (colour == State::Partial || clear == State::Partial || more == State::Partial) return {State::Partial};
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

bool FitsMacro(const MacroForm& form, const PcboardMacro& macro) {
  if (macro.kind == MacroKind::Information) return FitsField(form);
  return macro.numbered == (form.digits > 0) && form.justify == 0;
}

size_t DisplayCodeAt(std::string_view text, size_t at) {
  const DisplayCodeMatch match = MatchDisplayCode(text.substr(at));
  return match.state == DisplayCodeMatch::State::Whole ? match.length : 0;
}

long VisibleWidth(std::string_view text) {
  long width = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t code = DisplayCodeAt(text, at);
    if (code > 0) {
      at += code;
    } else {
      ++width;
      ++at;
    }
  }
  return width;
}

std::string LeftVisible(std::string_view text, long width) {
  long shown = 0;
  size_t at = 0;
  while (at < text.size()) {
    if (const size_t code = DisplayCodeAt(text, at)) {
      at += code;
      continue;
    }
    if (shown == width) break;
    ++shown;
    ++at;
  }
  return std::string(text.substr(0, at));
}

std::string ExpandTabs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  long column = 0;
  for (size_t at = 0; at < text.size();) {
    if (const size_t code = DisplayCodeAt(text, at)) {
      out.append(text.substr(at, code));
      at += code;
      continue;
    }
    if (text[at] == '\t') {
      const long blanks = kTabStop - column % kTabStop;
      out.append(static_cast<size_t>(blanks), ' ');
      column += blanks;
    } else {
      out += text[at];
      ++column;
    }
    ++at;
  }
  return out;
}

}  // namespace yarchrn
