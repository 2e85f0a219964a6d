#include "view/display_scanner.h"

#include <array>
#include <optional>

namespace yarchrn {

namespace {

// "@" + a name + ":" + three digits + "C" + "@": longer is never a macro.
constexpr size_t kLongestName = 20;
constexpr size_t kLongestCode = 1 + kLongestName + 1 + 3 + 1 + 1;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool NameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

bool BeginsColour(std::string_view held) {
  if (held.size() > 4 || (held.size() >= 2 && held[1] != 'X')) return false;
  for (size_t at = 2; at < held.size(); ++at) {
    if (HexValue(held[at]) < 0) return false;
  }
  return true;
}

// "@NAME", "@NAME:", "@NAME:12", "@NAME:12C", each possibly closed by "@".
struct MacroForm {
  std::string_view name;
  std::optional<int> number;
  char justify = 0;  // 'C', 'R' or none
  bool closed = false;
};

std::optional<MacroForm> ReadForm(std::string_view held) {
  MacroForm form;
  size_t at = 1;
  while (at < held.size() && NameChar(held[at])) ++at;
  form.name = held.substr(1, at - 1);
  if (form.name.size() > kLongestName) return std::nullopt;
  if (at < held.size() && held[at] == ':') {
    ++at;
    const size_t digits = at;
    while (at < held.size() && Digit(held[at]) && at - digits < 3) ++at;
    if (at > digits) form.number = std::stoi(std::string(held.substr(digits, at - digits)));
    if (at < held.size() && at > digits && (held[at] == 'C' || held[at] == 'R')) form.justify = held[at++];
    if (at < held.size() && held[at] == '@' && !form.number) return std::nullopt;
  }
  if (at < held.size() && held[at] == '@' && at > 1) {
    form.closed = true;
    ++at;
  }
  if (at != held.size()) return std::nullopt;
  return form;
}

struct ActionName {
  std::string_view name;
  Action action;
  bool number;  // written with ":nn"
  bool raw;     // acts with --raw as well
};

constexpr std::array<ActionName, 14> kActions = {{
    {"CLS", Action::Clear, false, true},
    {"MORE", Action::More, false, true},
    {"PAUSE", Action::Pause, false, false},
    {"WAIT", Action::Wait, false, false},
    {"CLREOL", Action::ClearToEnd, false, false},
    {"POS", Action::Position, true, false},
    {"BEEP", Action::Beep, false, false},
    {"DELAY", Action::Delay, true, false},
    {"POFF", Action::PagingOff, false, false},
    {"PON", Action::PagingOn, false, false},
    {"AUTOMORE", Action::AutoMore, false, false},
    {"QOFF", Action::QuitOff, false, false},
    {"QON", Action::QuitOn, false, false},
    {"HANGUP", Action::HangUp, false, false},
}};

// The value in a field of the given width: cut to it, or filled with blanks
// after it, before it ("R") or on both sides ("C", the odd blank after).
Text InField(Text value, int width, char justify) {
  const size_t size = static_cast<size_t>(width);
  if (value.size() >= size) return value.substr(0, size);
  const size_t spare = size - value.size();
  if (justify == 'R') return Text(spare, ' ') + value;
  if (justify == 'C') return Text(spare / 2, ' ') + value + Text(spare - spare / 2, ' ');
  return value + Text(spare, ' ');
}

DisplayToken ByteToken(uint8_t byte) {
  DisplayToken token;
  token.kind = DisplayToken::Kind::Byte;
  token.value = byte;
  return token;
}

}  // namespace

void DisplayScanner::Feed(std::string_view bytes, std::vector<DisplayToken>& tokens) {
  for (char byte : bytes) {
    if (held_.empty() && byte != '@') {
      tokens.push_back(ByteToken(static_cast<uint8_t>(byte)));
      continue;
    }
    held_ += byte;
    Resolve(tokens);
  }
}

void DisplayScanner::Finish(std::vector<DisplayToken>& tokens) {
  for (char byte : held_) tokens.push_back(ByteToken(static_cast<uint8_t>(byte)));
  held_.clear();
}

// A complete code or macro becomes its token. Held bytes that can still
// become one wait; otherwise the first byte goes through as text and the rest
// is looked at again, since it may hold the start of another code.
void DisplayScanner::Resolve(std::vector<DisplayToken>& tokens) {
  while (!held_.empty()) {
    if (held_[0] != '@') {
      tokens.push_back(ByteToken(static_cast<uint8_t>(held_[0])));
      held_.erase(0, 1);
      continue;
    }
    if (held_.size() == 4 && BeginsColour(held_)) {
      const int attribute = HexValue(held_[2]) * 16 + HexValue(held_[3]);
      DisplayToken colour = ByteToken(static_cast<uint8_t>(attribute));
      colour.kind = DisplayToken::Kind::Colour;
      tokens.push_back(std::move(colour));
      held_.clear();
      return;
    }
    const std::optional<MacroForm> form = held_.size() <= kLongestCode ? ReadForm(held_) : std::nullopt;
    if (form && form->closed && Complete(tokens)) {
      held_.clear();
      return;
    }
    if ((form && !form->closed) || BeginsColour(held_)) return;
    tokens.push_back(ByteToken('@'));
    held_.erase(0, 1);
  }
}

bool DisplayScanner::Complete(std::vector<DisplayToken>& tokens) const {
  const std::optional<MacroForm> form = ReadForm(held_);
  for (const ActionName& known : kActions) {
    if (known.name != form->name) continue;
    if (!caller_ && !known.raw) return false;
    if (known.number != form->number.has_value() || form->justify != 0) return false;
    DisplayToken token = ByteToken(0);
    token.kind = DisplayToken::Kind::Action;
    token.action = known.action;
    token.number = form->number.value_or(0);
    tokens.push_back(std::move(token));
    return true;
  }
  if (!caller_) return false;
  std::optional<Text> value = caller_->Find(form->name);
  if (!value || (form->number && *form->number == 0)) return false;
  DisplayToken token = ByteToken(0);
  token.kind = DisplayToken::Kind::Value;
  token.text = form->number ? InField(std::move(*value), *form->number, form->justify) : std::move(*value);
  tokens.push_back(std::move(token));
  return true;
}

}  // namespace yarchrn
