#include "view/display_scanner.h"

#include <algorithm>
#include <optional>

#include "platform/display_codes.h"

namespace yarchrn {

namespace {

// The board acts on these with --raw as well: they are the ones the block
// itself writes.
bool ActsRaw(MacroAction action) { return action == MacroAction::Clear || action == MacroAction::More; }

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
      ++at;
      continue;
    }
    held_ += bytes[at++];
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
  using State = DisplayCodeMatch::State;
  while (!held_.empty()) {
    if (held_[0] != '@') {
      tokens.push_back(ByteToken(static_cast<uint8_t>(held_[0])));
      held_.erase(0, 1);
      continue;
    }
    // "@X" codes are the ones the block writer measures rows by: one
    // recogniser serves both.
    const DisplayCodeMatch code = MatchDisplayCode(held_);
    if (code.state == State::Whole && code.item.kind == DisplayItem::Kind::Colour) {
      DisplayToken colour = ByteToken(code.item.value);
      colour.kind = DisplayToken::Kind::Colour;
      tokens.push_back(std::move(colour));
      held_.erase(0, code.length);
      continue;
    }
    const MacroForm form = ReadMacroForm(held_);
    if (form.state == State::Whole && Complete(form, tokens)) {
      held_.erase(0, form.length);
      continue;
    }
    if (form.state == State::Partial || code.state == State::Partial) return;
    tokens.push_back(ByteToken('@'));
    held_.erase(0, 1);
  }
}

bool DisplayScanner::Complete(const MacroForm& form, std::vector<DisplayToken>& tokens) const {
  const PcboardMacro* macro = FindMacro(form.name);
  if (macro && macro->kind == MacroKind::Action) {
    if ((!caller_ && !ActsRaw(macro->action)) || !FitsMacro(form, *macro)) return false;
    DisplayToken token = ByteToken(0);
    token.kind = DisplayToken::Kind::Action;
    token.action = macro->action;
    token.number = form.number;
    tokens.push_back(std::move(token));
    return true;
  }
  // A name the sysop set a value for is shown like the board's own.
  if (!caller_) return false;
  std::optional<Text> value = caller_->Find(form.name);
  if (!value || !FitsField(form)) return false;
  DisplayToken token = ByteToken(0);
  token.kind = DisplayToken::Kind::Value;
  token.text = form.digits > 0 ? InField(std::move(*value), form.number, form.justify) : std::move(*value);
  tokens.push_back(std::move(token));
  return true;
}

}  // namespace yarchrn
