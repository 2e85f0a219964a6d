// Each token written in the target board's codes: colours, clears and
// pauses as its table has them, a literal that looks like a code kept as
// text by the table's escape.
#include "view/display_writer.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/codes/attribute.h"
#include "platform/codes/cp437.h"
#include "platform/codes/sgr.h"
#include "view/caller_terminal.h"
#include "platform/codes/display_codes.h"

namespace yarchrn {

namespace {
constexpr int kColumns = 80;
constexpr int kTabWidth = 8;
}  // namespace

DisplayWriter::DisplayWriter(const BoardCodes& codes, ExportNote note) : codes_(codes), note_(std::move(note)) {
  for (int byte = 0x20; byte < 0x100; ++byte) plain_[byte] = !IsActingCode(static_cast<uint8_t>(byte));
  for (const CodeEscape& escape : codes_.Escapes()) plain_[static_cast<uint8_t>(escape.byte)] = false;
}

void DisplayWriter::Write(const DisplayToken& token, std::string& out) {
  switch (token.kind) {
    case DisplayToken::Kind::Byte:
      Source(token.value, out);
      return;
    case DisplayToken::Kind::Colour:
      SetColours(token.value, out);
      return;
    case DisplayToken::Kind::Text:
      SourceText(token.run, out);
      return;
    case DisplayToken::Kind::Value:
      Value(token.text, out);
      return;
    case DisplayToken::Kind::Macro:
      Macro(token, out);
      return;
    case DisplayToken::Kind::SaveColour:
      saved_ = colours_;
      return;
    case DisplayToken::Kind::RestoreColour:
      SetColours(saved_, out);
      return;
    case DisplayToken::Kind::Action:
      break;
  }
  switch (token.action) {
    case MacroAction::Clear:
      Clear(out);
      column_ = 1;
      return;
    case MacroAction::More:
    case MacroAction::Pause:
    case MacroAction::Wait:
      Pause(token.action, out);
      return;
    default:
      OtherAction(token, out);
  }
}

void DisplayWriter::Value(const Text& value, std::string& out) {
  inValue_ = true;
  SourceText(value, out);
  inValue_ = false;
}

void DisplayWriter::SetColours(uint8_t to, std::string& out) {
  if (to == colours_) return;
  // Where the board resets the colours at each line start, the line's first
  // text sets them in full instead.
  if (!codes_.RepeatsColours() || lineStarted_) {
    Colour(colours_, to, out);
    written_ = to;
  }
  colours_ = to;
}

void DisplayWriter::Source(uint8_t byte, std::string& out) {
  sequences_.Put(byte);
  while (const ControlToken* token = sequences_.Next()) {
    switch (token->kind) {
      case ControlToken::Kind::Text:
      case ControlToken::Kind::Control:
        Put(static_cast<uint8_t>(token->character), out);
        break;
      case ControlToken::Kind::Escape:
      case ControlToken::Kind::Csi:
        if (CallerTerminal::ActsOn(*token)) Sequence(*token, out);
        break;
      default:  // a string, a lone or broken escape: nothing a caller's terminal is to get
        break;
    }
  }
}

void DisplayWriter::SourceText(std::string_view text, std::string& out) {
  for (size_t at = 0; at < text.size();) {
    if (sequences_.InGround()) {
      size_t end = at;
      while (end < text.size() && plain_[static_cast<uint8_t>(text[end])]) ++end;
      if (end > at) {
        PutGlyphs(text.substr(at, end - at), out);
        at = end;
        continue;
      }
    }
    Source(static_cast<uint8_t>(text[at++]), out);
  }
}

// What Put does for each glyph of the run in turn.
void DisplayWriter::PutGlyphs(std::string_view run, std::string& out) {
  afterCr_ = false;
  if (!lineStarted_) {
    lineStarted_ = true;
    if (codes_.RepeatsColours() && (colours_ != kDefaultColours || written_ != kDefaultColours)) FullColour(colours_, out);
    written_ = colours_;
  }
  // Each glyph wraps a column past the row's last to the first, then moves
  // on: of the cells used and to be used, each full row but the last began
  // with a wrap.
  if (!run.empty()) wrapped_ += static_cast<long>((static_cast<size_t>(column_ - 1) + run.size() - 1) / kColumns);
  const size_t from = column_ > kColumns ? 1 : static_cast<size_t>(column_);
  column_ = static_cast<int>((from + run.size() - 2) % kColumns) + 2;
  Glyphs(run, out);
}

void DisplayWriter::Put(uint8_t byte, std::string& out) {
  // A byte of text that a caller's terminal would act on (a bell, a
  // backspace, a form feed, a shift, flow control, NUL, DEL) is written as
  // "?", as the import writes it; line ends and tabs stay.
  if (byte != '\t' && byte != '\n' && byte != '\r' && IsActingCode(byte) && !WritesAsGlyph(byte)) byte = '?';
  if (byte == '\n') {
    if (!afterCr_) Literal('\r', out);
    Literal('\n', out);
    ++line_;
    column_ = 1;
    lineStarted_ = false;
    afterCr_ = false;
    return;
  }
  afterCr_ = byte == '\r';
  if (CallerTerminal::ShowsAsGlyph(byte)) {
    if (!lineStarted_) {
      lineStarted_ = true;
      // Whether the board reset them at the line end or kept the last ones
      // written, the line starts in the colours it is to have.
      if (codes_.RepeatsColours() && (colours_ != kDefaultColours || written_ != kDefaultColours)) FullColour(colours_, out);
      written_ = colours_;
    }
    if (column_ > kColumns) {
      column_ = 1;
      ++wrapped_;
    }
    ++column_;
  } else if (byte == '\r') {
    column_ = 1;
  } else if (byte == '\b') {
    column_ = std::max(1, std::min(column_, kColumns) - 1);
  } else if (byte == '\t') {
    column_ = std::min(kColumns, (std::min(column_, kColumns) - 1) / kTabWidth * kTabWidth + kTabWidth + 1);
  }
  Literal(byte, out);
}

bool DisplayWriter::WriteCode(const CodeMeaning& meaning, std::string& out) const {
  const std::string* code = codes_.Written(meaning);
  if (code) out += *code;
  return code != nullptr;
}

void DisplayWriter::Colour(uint8_t /*from*/, uint8_t to, std::string& out) { WriteCode(ColoursMeaning(to), out); }

void DisplayWriter::Literal(uint8_t byte, std::string& out) {
  for (const CodeEscape& escape : codes_.Escapes()) {
    if (escape.byte != static_cast<char>(byte) || !BreaksCodes()) continue;
    if (escape.then == CodeEscape::Then::Replaced) {
      WriteCode(KindMeaning(CodeMeaning::Kind::Byte, byte), out);
      return;
    }
    out += static_cast<char>(byte);
    if (escape.then == CodeEscape::Then::Foreground) {
      WriteCode(KindMeaning(CodeMeaning::Kind::Foreground, Attribute(Colours()).Foreground()), out);
    } else {
      FullColour(Colours(), out);
    }
    return;
  }
  out += static_cast<char>(byte);
}

void DisplayWriter::Sequence(const ControlToken& token, std::string& out) {
  if (token.kind == ControlToken::Kind::Csi && token.character == 'm') {
    // From the colours that other codes have set, as the terminal goes on
    // from an "@X".
    if (colours_ != sgrShown_) sgr_.Set(Attribute(colours_));
    if (sgr_.Apply(token.parameters)) SetColours(sgrShown_ = sgr_.Shown().Byte(), out);
    return;
  }
  if (token.kind == ControlToken::Kind::Csi && token.character == 'J' && token.parameters == "2") {
    Write(ActionToken(MacroAction::Clear), out);
    return;
  }
  if (movesNoted_ == line_) return;
  movesNoted_ = line_;
  Note("cursor move or erase left out: the format has none");
}

void DisplayWriter::Pause(MacroAction action, std::string& out) {
  if (!WriteCode(ActionMeaning(action), out)) WriteCode(ActionMeaning(MacroAction::More), out);
}

void DisplayWriter::OtherAction(const DisplayToken& token, std::string& out) {
  if (token.action == MacroAction::Delay && !codes_.Delays().empty()) {
    int left = token.number;
    for (const auto& [tenths, code] : codes_.Delays()) {
      for (; left >= tenths; left -= tenths) out += *code;
    }
    return;
  }
  if (WriteCode(ActionMeaning(token.action, token.number), out)) return;
  if (token.action == MacroAction::Beep) out += '\a';
  if (token.action != MacroAction::Position) return;
  // Blanks in the current colours, as the board moves on.
  const int column = std::clamp(token.number, 1, kColumns);
  while (column_ < column) Put(' ', out);
}

void DisplayWriter::Macro(const DisplayToken& token, std::string& out) {
  const std::string* code = codes_.Written(MacroMeaning(token.text));
  const FieldForm& fields = codes_.Fields();
  if (code && token.number == 0) {
    out += *code;
  } else if (code && !fields.left.empty() && token.justify != 'C') {
    out += code->substr(0, code->size() - 1);
    out += token.justify == 'R' ? fields.right : fields.left;
    out += std::to_string(token.number) + code->back();
  } else {
    // Its stand-in keeps the row's width, so a frame around it stays whole.
    const std::string macro = InformationMacro(token.text, token.number, token.justify);
    if (token.standIn.empty()) {
      Note(macro + " left out: the format has no macro for it");
      return;
    }
    const bool blank = token.standIn.find_first_not_of(' ') == Text::npos;
    Value(token.standIn, out);
    Note(macro + (blank ? " written as " + std::to_string(token.standIn.size()) + " blanks" : " written as its given value") +
         ": the format has no macro for it");
  }
}

namespace {

// PCBoard: "@X", the action macros, and "@" in text that could begin a code
// written as "@" and the present colour again, which ends any code it might
// have begun. The two attributes that "@X" cannot set (00 saves, FF
// restores) are set by ANSI, which the board passes to its callers.
class PcBoardWriter : public DisplayWriter {
 public:
  PcBoardWriter(ExportNote note, bool textHasCodes)
      : DisplayWriter(CodesOf(DisplayFormat::PcBoard), std::move(note)), textHasCodes_(textHasCodes) {}

 protected:
  void Colour(uint8_t /*from*/, uint8_t to, std::string& out) override {
    if (to == 0x00 || to == 0xFF) {
      out += AttributeSgr(Attribute(to), SgrTarget::AnsiBbs);
    } else {
      out += ColourCode(Attribute(to));
    }
  }
  // In PCBoard's own text "@" is text where it begins no code, as it reads.
  bool BreaksCodes() const override { return textHasCodes_ || InValue(); }
  void Clear(std::string& out) override { out += ActionMacro(MacroAction::Clear); }
  void Pause(MacroAction action, std::string& out) override { out += ActionMacro(action); }
  void OtherAction(const DisplayToken& token, std::string& out) override { out += ActionMacro(token.action, token.number); }
  void Macro(const DisplayToken& token, std::string& out) override {
    out += InformationMacro(token.text, token.number, token.justify);
  }
  // The board passes ANSI to its callers: in a file of codes, colours and
  // clears become "@X" and "@CLS@" as elsewhere, and a cursor move or erase
  // stays as it stands, which the board has no code for (ANSI art itself
  // is drawn into codes instead).
  void Sequence(const ControlToken& token, std::string& out) override {
    const bool colourOrClear = token.kind == ControlToken::Kind::Csi &&
                               (token.character == 'm' || (token.character == 'J' && token.parameters == "2"));
    if (colourOrClear) {
      DisplayWriter::Sequence(token, out);
    } else {
      out += token.Bytes();
    }
  }

 private:
  bool textHasCodes_;  // the text came from another format, where "@" is no code
};

// ANSI: SGR colours (bold for the bright foregrounds, as ANSI-BBS terminals
// take them), the table's clears; no pauses. With UTF-8, every glyph as its
// Unicode character.
class AnsiExportWriter : public DisplayWriter {
 public:
  AnsiExportWriter(ExportNote note, bool utf8) : DisplayWriter(CodesOf(DisplayFormat::Ansi), std::move(note)), utf8_(utf8) {}

 protected:
  // Each colour's SGR made once, when it is first written.
  void Colour(uint8_t /*from*/, uint8_t to, std::string& out) override {
    std::string& sgr = sgr_[to];
    if (sgr.empty()) sgr = AttributeSgr(Attribute(to), SgrTarget::AnsiBbs);
    out += sgr;
  }
  // The terminal reads them: as they stand.
  void Sequence(const ControlToken& token, std::string& out) override { out += token.Bytes(); }
  bool WritesAsGlyph(uint8_t byte) const override {
    return utf8_ && ((byte < 0x20 && CallerTerminal::ShowsAsGlyph(byte)) || byte == 0x7F);
  }
  void Literal(uint8_t byte, std::string& out) override {
    if (utf8_ && (byte >= 0x80 || WritesAsGlyph(byte))) {
      out += Cp437Utf8View(byte);
    } else {
      out += static_cast<char>(byte);
    }
  }
  void Glyphs(std::string_view run, std::string& out) override {
    if (!utf8_) {
      out.append(run);
      return;
    }
    AppendUtf8(run, out);
  }

 private:
  bool utf8_;
  std::array<std::string, 256> sgr_;
};

// Pipe codes: the foreground and the background each by its own code, the
// background's blinking form (|24-|31) for blink; the colours again at each
// line start, which these boards reset.
class PipeWriter : public DisplayWriter {
 public:
  explicit PipeWriter(ExportNote note) : DisplayWriter(CodesOf(DisplayFormat::Pipe), std::move(note)) {}

 protected:
  void Colour(uint8_t from, uint8_t to, std::string& out) override {
    const Attribute now(from);
    const Attribute next(to);
    if (now.Foreground() != next.Foreground()) WriteCode(KindMeaning(CodeMeaning::Kind::Foreground, next.Foreground()), out);
    if (now.Background() != next.Background() || now.Blinks() != next.Blinks()) Backdrop(next, out);
  }
  void FullColour(uint8_t to, std::string& out) override {
    WriteCode(KindMeaning(CodeMeaning::Kind::Foreground, Attribute(to).Foreground()), out);
    Backdrop(Attribute(to), out);
  }

 private:
  void Backdrop(Attribute to, std::string& out) const {
    WriteCode(KindMeaning(CodeMeaning::Kind::Backdrop, to.Background() | (to.Blinks() ? 8 : 0)), out);
  }
};

// Synchronet's Ctrl-A codes: a colour letter keeps the brightness and the
// blink, so a colour that drops either starts from "N" (normal).
class CtrlAWriter : public DisplayWriter {
 public:
  explicit CtrlAWriter(ExportNote note) : DisplayWriter(CodesOf(DisplayFormat::CtrlA), std::move(note)) {}

 protected:
  void Colour(uint8_t from, uint8_t to, std::string& out) override {
    using Kind = CodeMeaning::Kind;
    Attribute now(from);
    const Attribute next(to);
    if ((now.Bright() && !next.Bright()) || (now.Blinks() && !next.Blinks())) {
      WriteCode(KindMeaning(Kind::Normal), out);
      now = Attribute(kDefaultColours);
    }
    if ((now.Foreground() & 7) != (next.Foreground() & 7)) WriteCode(KindMeaning(Kind::Hue, next.Foreground() & 7), out);
    if (next.Bright() && !now.Bright()) WriteCode(KindMeaning(Kind::Bright), out);
    if (next.Blinks() && !now.Blinks()) WriteCode(KindMeaning(Kind::Blink), out);
    if (now.Background() != next.Background()) WriteCode(KindMeaning(Kind::Background, next.Background()), out);
  }
  // From "N" (normal), so that even light grey on black is written: the
  // code that breaks what text would open.
  void FullColour(uint8_t to, std::string& out) override {
    WriteCode(KindMeaning(CodeMeaning::Kind::Normal), out);
    Colour(kDefaultColours, to, out);
  }
};

// Plain text: the glyphs and line ends alone; a clear screen starts a new
// line.
class PlainWriter : public DisplayWriter {
 public:
  explicit PlainWriter(ExportNote note) : DisplayWriter(CodesOf(DisplayFormat::Plain), std::move(note)) {}

 protected:
  void Colour(uint8_t /*from*/, uint8_t /*to*/, std::string& /*out*/) override {}
  // No bell; "@POS:nn@" still moves on with blanks.
  void OtherAction(const DisplayToken& token, std::string& out) override {
    if (token.action == MacroAction::Position) DisplayWriter::OtherAction(token, out);
  }
  void Clear(std::string& out) override {
    if (Column() > 1) Put('\n', out);
  }
};

}  // namespace

std::unique_ptr<DisplayWriter> MakeDisplayWriter(DisplayFormat format, ExportNote note, bool textHasCodes) {
  switch (format) {
    case DisplayFormat::PcBoard:
      return std::make_unique<PcBoardWriter>(std::move(note), textHasCodes);
    case DisplayFormat::Ansi:
    case DisplayFormat::Utf8:
      return std::make_unique<AnsiExportWriter>(std::move(note), format == DisplayFormat::Utf8);
    case DisplayFormat::Pipe:
      return std::make_unique<PipeWriter>(std::move(note));
    case DisplayFormat::CtrlA:
      return std::make_unique<CtrlAWriter>(std::move(note));
    case DisplayFormat::Wildcat:
    case DisplayFormat::Telegard:
      return std::make_unique<DisplayWriter>(CodesOf(format), std::move(note));
    case DisplayFormat::Plain:
      return std::make_unique<PlainWriter>(std::move(note));
  }
  return std::make_unique<PlainWriter>(std::move(note));
}

}  // namespace yarchrn
