// The scan of a display file into bytes, colour codes and "@" macros, an
// information macro filled in to its field width.
#include "view/display_scanner.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/display_codes.h"

namespace yarchrn {

namespace {

// A macro's name is at most this long; with ":999C" and the two "@"s, no
// more is ever held back.
constexpr int kLongestName = 20;

bool NameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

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

DisplayScanner::Form DisplayScanner::Step(Form form, char c) {
  switch (form.state) {
    case FormState::Name:
      if (NameChar(c) && form.nameLength < kLongestName) {
        ++form.nameLength;
        return form;
      }
      if ((c == ':' || c == '@') && form.nameLength > 0) {
        form.state = c == ':' ? FormState::Colon : FormState::Closed;
        return form;
      }
      break;
    case FormState::Colon:
      if (Digit(c)) {
        form.state = FormState::Digits;
        form.digits = 1;
        form.number = c - '0';
        return form;
      }
      break;
    case FormState::Digits:
      if (Digit(c) && form.digits < 3) {
        ++form.digits;
        form.number = form.number * 10 + (c - '0');
        return form;
      }
      if (c == 'C' || c == 'R') {
        form.state = FormState::Justified;
        form.justify = c;
        return form;
      }
      if (c == '@') {
        form.state = FormState::Closed;
        return form;
      }
      break;
    case FormState::Justified:
      if (c == '@') {
        form.state = FormState::Closed;
        return form;
      }
      break;
    default:
      break;
  }
  form.state = FormState::Broken;
  return form;
}

// The form of what is held, read again from its start once the first byte
// has gone through as text.
DisplayScanner::Form DisplayScanner::Replay() const {
  Form form;
  for (size_t at = 1; at < held_.size(); ++at) form = Step(form, held_[at]);
  return form;
}

void DisplayScanner::Feed(std::string_view bytes, std::vector<DisplayToken>& tokens) {
  size_t at = 0;
  while (at < bytes.size()) {
    if (held_.empty()) {
      // Text up to the next "@" goes through in one piece.
      const size_t next = std::min(bytes.find('@', at), bytes.size());
      if (next > at) {
        DisplayToken text;
        text.kind = DisplayToken::Kind::Text;
        text.run = bytes.substr(at, next - at);
        tokens.push_back(std::move(text));
      }
      if ((at = next) == bytes.size()) return;
      held_ = '@';
      form_ = Form{};
      ++at;
      continue;
    }
    held_ += bytes[at];
    form_ = Step(form_, bytes[at++]);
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
      form_ = Replay();
      continue;
    }
    // "@X" codes, "@CLS@" and "@MORE@" are the ones the block writer
    // measures rows by: one recogniser serves both.
    const DisplayCodeMatch code = MatchDisplayCode(held_);
    if (code.state == DisplayCodeMatch::State::Whole && code.item.kind == DisplayItem::Kind::Colour) {
      DisplayToken colour = ByteToken(code.item.value);
      colour.kind = DisplayToken::Kind::Colour;
      tokens.push_back(std::move(colour));
      held_.clear();
      return;
    }
    if (form_.state == FormState::Closed && Complete(tokens)) {
      held_.clear();
      return;
    }
    if ((form_.state != FormState::Closed && form_.state != FormState::Broken) ||
        code.state == DisplayCodeMatch::State::Partial) {
      return;
    }
    tokens.push_back(ByteToken('@'));
    held_.erase(0, 1);
    form_ = Replay();
  }
}

bool DisplayScanner::Complete(std::vector<DisplayToken>& tokens) const {
  const std::string_view name = std::string_view(held_).substr(1, static_cast<size_t>(form_.nameLength));
  const bool numbered = form_.digits > 0;
  for (const ActionName& known : kActions) {
    if (known.name != name) continue;
    if (!caller_ && !known.raw) return false;
    if (known.number != numbered || form_.justify != 0) return false;
    DisplayToken token = ByteToken(0);
    token.kind = DisplayToken::Kind::Action;
    token.action = known.action;
    token.number = form_.number;
    tokens.push_back(std::move(token));
    return true;
  }
  if (!caller_) return false;
  std::optional<Text> value = caller_->Find(name);
  if (!value || (numbered && form_.number == 0)) return false;
  DisplayToken token = ByteToken(0);
  token.kind = DisplayToken::Kind::Value;
  token.text = numbered ? InField(std::move(*value), form_.number, form_.justify) : std::move(*value);
  tokens.push_back(std::move(token));
  return true;
}

}  // namespace yarchrn
