// The scan of a display file into bytes, colour codes and "@" macros, an
// information macro filled in to its field width.
#include "view/display_scanner.h"

#include <algorithm>
#include <optional>

#include "platform/display_codes.h"

namespace yarchrn {

namespace {

constexpr int kLongestDelay = 255;  // tenths of a second
constexpr uint8_t kSaveColour = 0x00;
constexpr uint8_t kRestoreColour = 0xFF;

// The board acts on these with --raw as well: they are the ones the block
// itself writes.
bool ActsRaw(MacroAction action) { return action == MacroAction::Clear || action == MacroAction::More; }

bool LineEnd(char byte) { return byte == '\r' || byte == '\n'; }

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
        lineStart_ = LineEnd(text.run.back());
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

void DisplayScanner::PassOn(std::vector<DisplayToken>& tokens) {
  tokens.push_back(ByteToken(static_cast<uint8_t>(held_[0])));
  lineStart_ = LineEnd(held_[0]);
  held_.erase(0, 1);
}

// A complete code or macro becomes its token. Held bytes that can still
// become one wait; otherwise the first byte goes through as text and the rest
// is looked at again, since it may hold the start of another code.
void DisplayScanner::Resolve(std::vector<DisplayToken>& tokens) {
  using State = DisplayCodeMatch::State;
  while (!held_.empty()) {
    if (held_[0] != '@') {
      PassOn(tokens);
      continue;
    }
    // "@X" codes are the ones the block writer measures rows by: one
    // recogniser serves both.
    const DisplayCodeMatch code = MatchDisplayCode(held_);
    if (code.state == State::Whole && code.item.kind == DisplayItem::Kind::Colour) {
      DisplayToken colour = ColourToken(code.item.value);
      if (code.item.value == kSaveColour) colour.kind = DisplayToken::Kind::SaveColour;
      if (code.item.value == kRestoreColour) colour.kind = DisplayToken::Kind::RestoreColour;
      tokens.push_back(std::move(colour));
      held_.erase(0, code.length);
      continue;
    }
    const MacroForm form = ReadMacroForm(held_);
    if (form.state == State::Whole && Complete(form, tokens)) {
      lineStart_ = false;
      held_.erase(0, form.length);
      continue;
    }
    if (form.state == State::Partial || code.state == State::Partial) return;
    PassOn(tokens);
  }
}

bool DisplayScanner::Complete(const MacroForm& form, std::vector<DisplayToken>& tokens) const {
  const PcboardMacro* macro = FindMacro(form.name);
  if (macro && macro->kind == MacroKind::Action) {
    if ((!caller_ && !ActsRaw(macro->action)) || !FitsMacro(form, *macro)) return false;
    if (macro->action == MacroAction::HangUp && !lineStart_) return false;
    if (macro->action == MacroAction::Delay && form.number > kLongestDelay) return false;
    tokens.push_back(ActionToken(macro->action, form.number));
    return true;
  }
  // A name the sysop set a value for is shown like the board's own.
  if (!caller_) return false;
  std::optional<Text> value = caller_->Find(form.name);
  if (!value || !FitsField(form)) return false;
  if (keepMacros_) {
    DisplayToken macro = ActionToken(MacroAction::None, form.number);
    macro.kind = DisplayToken::Kind::Macro;
    macro.text = Text(form.name);
    macro.justify = form.justify;
    tokens.push_back(std::move(macro));
    return true;
  }
  DisplayToken token = ByteToken(0);
  token.kind = DisplayToken::Kind::Value;
  token.text = form.digits > 0 ? InField(std::move(*value), form.number, form.justify) : std::move(*value);
  tokens.push_back(std::move(token));
  return true;
}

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

}  // namespace yarchrn
