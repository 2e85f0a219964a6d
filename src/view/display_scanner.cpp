// The scan of a display file into bytes, colour codes, actions and
// information macros, a macro filled in to its field width.
#include "view/display_scanner.h"

#include <algorithm>
#include <optional>

#include "platform/codes/display_codes.h"

namespace yarchrn {

namespace {

constexpr uint8_t kSaveColour = 0x00;
constexpr uint8_t kRestoreColour = 0xFF;

// The board acts on these with --raw as well: they are the ones the block
// itself writes.
bool ActsRaw(MacroAction action) { return action == MacroAction::Clear || action == MacroAction::More; }

bool LineEnd(char byte) { return byte == '\r' || byte == '\n'; }

// The value in a field of the given width: cut to it, or filled with blanks
// after it, before it ("R") or on both sides ("C", the odd blank after).
Text InField(std::string_view value, int width, char justify) {
  const size_t size = static_cast<size_t>(width);
  if (value.size() >= size) return Text(value.substr(0, size));
  const size_t spare = size - value.size();
  const size_t before = justify == 'R' ? spare : justify == 'C' ? spare / 2 : 0;
  Text field(size, ' ');
  value.copy(field.data() + before, value.size());
  return field;
}

}  // namespace

DisplayScanner::DisplayScanner(DisplayFormat format, const SampleCaller* caller, bool keepMacros)
    : pcboard_(format == DisplayFormat::PcBoard),
      codes_(CodesOf(format)),
      leads_(pcboard_ ? "@" : codes_.Leads()),
      caller_(caller),
      keepMacros_(keepMacros) {
  for (const char lead : leads_) isLead_[static_cast<uint8_t>(lead)] = true;
}

size_t DisplayScanner::NextLead(std::string_view bytes, size_t at) const {
  if (leads_.size() == 1) return std::min(bytes.find(leads_[0], at), bytes.size());
  while (at < bytes.size() && !isLead_[static_cast<uint8_t>(bytes[at])]) ++at;
  return at;
}

void DisplayScanner::Feed(std::string_view bytes, std::vector<DisplayToken>& tokens) {
  using State = DisplayCodeMatch::State;
  size_t at = 0;
  while (at < bytes.size()) {
    if (held_.empty()) {
      // Text up to the next lead byte goes through in one piece.
      const size_t next = NextLead(bytes, at);
      if (next > at) {
        AddToken(tokens, DisplayToken::Kind::Text).run = bytes.substr(at, next - at);
        lineStart_ = LineEnd(bytes[next - 1]);
      }
      if ((at = next) == bytes.size()) return;
      if (pcboard_) {
        // A code decided within these bytes is taken from them; one they cut
        // off is held, and decided byte by byte as more come.
        const Step step = PcboardCode(bytes.substr(at), tokens);
        if (step.state == State::Whole) {
          at += step.length;
        } else if (step.state == State::None) {
          AddToken(tokens, DisplayToken::Kind::Byte).value = static_cast<uint8_t>(bytes[at]);
          lineStart_ = false;  // a lead byte ends no line
          ++at;
        } else {
          held_.assign(bytes.substr(at));
          return;
        }
        continue;
      }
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
    if (!isLead_[static_cast<uint8_t>(held_[0])]) {
      PassOn(tokens);
      continue;
    }
    const Step step = pcboard_ ? PcboardCode(held_, tokens) : TableCode(tokens);
    if (step.state == State::Whole) {
      held_.erase(0, step.length);
      continue;
    }
    if (step.state == State::Partial) return;
    PassOn(tokens);
  }
}

DisplayScanner::Step DisplayScanner::PcboardCode(std::string_view bytes, std::vector<DisplayToken>& tokens) {
  using State = DisplayCodeMatch::State;
  // "@X" codes are the ones the block writer measures rows by: one
  // recogniser serves both.
  MacroForm form;
  const DisplayCodeMatch code = MatchDisplayCode(bytes, &form);
  if (code.state == State::Whole && code.item.kind == DisplayItem::Kind::Colour) {
    using Kind = DisplayToken::Kind;
    const uint8_t value = code.item.value;
    AddToken(tokens, value == kSaveColour ? Kind::SaveColour : value == kRestoreColour ? Kind::RestoreColour : Kind::Colour)
        .value = value;
    return {State::Whole, code.length};
  }
  // A macro of the board's table in its right form came with the match.
  const PcboardMacro* macro = code.state == State::Whole ? code.item.macro : nullptr;
  if (form.state == State::Whole && Complete(form, macro ? macro : FindMacro(form.name), tokens)) {
    lineStart_ = false;
    return {State::Whole, form.length};
  }
  if (form.state == State::Partial || code.state == State::Partial) return {State::Partial};
  return {};
}

DisplayScanner::Step DisplayScanner::TableCode(std::vector<DisplayToken>& tokens) {
  using State = DisplayCodeMatch::State;
  const CodeMatch match = codes_.Match(held_);
  if (match.state != State::Whole) return {match.state};
  const CodeMeaning& meaning = match.code->meaning;
  if (meaning.IsColour()) {
    attribute_ = meaning.AppliedTo(attribute_);
    tokens.push_back(ColourToken(attribute_));
  } else if (meaning.kind == CodeMeaning::Kind::Action) {
    tokens.push_back(ActionToken(meaning.action, meaning.number));
  } else if (meaning.kind == CodeMeaning::Kind::Byte) {
    tokens.push_back(ByteToken(static_cast<uint8_t>(meaning.value)));
  } else if (meaning.kind == CodeMeaning::Kind::Macro) {
    if (!Fill(meaning.name, 0, 0, tokens)) return {};
    lineStart_ = false;
  }
  return {State::Whole, match.code->text.size()};
}

bool DisplayScanner::Complete(const MacroForm& form, const PcboardMacro* macro, std::vector<DisplayToken>& tokens) const {
  if (macro && macro->kind == MacroKind::Action) {
    if ((!caller_ && !ActsRaw(macro->action)) || !FitsMacro(form, *macro)) return false;
    if (macro->action == MacroAction::HangUp && !lineStart_) return false;
    if (macro->action == MacroAction::Delay && form.number > kLongestDelay) return false;
    DisplayToken& action = AddToken(tokens, DisplayToken::Kind::Action);
    action.action = macro->action;
    action.number = form.number;
    return true;
  }
  // A name the sysop set a value for is shown like the board's own.
  if (!FitsField(form)) return false;
  return Fill(form.name, FieldWidth(form), form.justify, tokens);
}

bool DisplayScanner::Fill(std::string_view name, int width, char justify, std::vector<DisplayToken>& tokens) const {
  if (!caller_) return false;
  const Text* value = caller_->Find(name);
  if (!value) return false;
  if (keepMacros_) {
    DisplayToken macro = ActionToken(MacroAction::None, width);
    macro.kind = DisplayToken::Kind::Macro;
    macro.text = Text(name);
    macro.justify = justify;
    // The target has no such macro: a caller's value would be shown to
    // every caller, so only one given for the export stands in, or blanks.
    const Text standIn = caller_->Given(name) ? *value : Text();
    macro.standIn = width > 0 ? InField(standIn, width, justify) : standIn;
    tokens.push_back(std::move(macro));
    return true;
  }
  DisplayToken& token = AddToken(tokens, DisplayToken::Kind::Value);
  if (width > 0) {
    token.text = InField(*value, width, justify);
  } else {
    token.text = *value;
  }
  return true;
}

}  // namespace yarchrn
