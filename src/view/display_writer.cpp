// Each token written in the target board's codes: colours, clears and
// pauses as its own, a literal that looks like a code kept as text.
#include "view/display_writer.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/attribute.h"
#include "platform/cp437.h"
#include "platform/sgr.h"
#include "view/caller_terminal.h"
#include "view/display_scanner.h"

namespace yarchrn {

namespace {
constexpr int kColumns = 80;
constexpr int kTabWidth = 8;
}  // namespace

void DisplayWriter::Write(const DisplayToken& token, std::string& out) {
  switch (token.kind) {
    case DisplayToken::Kind::Byte:
      Source(token.value, out);
      return;
    case DisplayToken::Kind::Colour:
      SetColours(token.value, out);
      return;
    case DisplayToken::Kind::Text:
      for (char byte : token.run) Source(static_cast<uint8_t>(byte), out);
      return;
    case DisplayToken::Kind::Value:
      inValue_ = true;
      for (char byte : token.text) Source(static_cast<uint8_t>(byte), out);
      inValue_ = false;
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

void DisplayWriter::SetColours(uint8_t to, std::string& out) {
  if (to == colours_) return;
  // Where the board resets the colours at each line start, the line's first
  // text sets them in full instead.
  if (!RepeatsColours() || lineStarted_) {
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
        if (CallerTerminal::ActsOn(*token)) Sequence(token->Bytes(), out);
        break;
      default:  // a string, a lone or broken escape: nothing a caller's terminal is to get
        break;
    }
  }
}

void DisplayWriter::Put(uint8_t byte, std::string& out) {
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
      if (RepeatsColours() && (colours_ != kDefaultColours || written_ != kDefaultColours)) FullColour(colours_, out);
      written_ = colours_;
    }
    if (column_ > kColumns) column_ = 1;
    ++column_;
  } else if (byte == '\r' || byte == '\f') {
    column_ = 1;
  } else if (byte == '\b') {
    column_ = std::max(1, std::min(column_, kColumns) - 1);
  } else if (byte == '\t') {
    column_ = std::min(kColumns, (std::min(column_, kColumns) - 1) / kTabWidth * kTabWidth + kTabWidth + 1);
  }
  Literal(byte, out);
}

void DisplayWriter::OtherAction(const DisplayToken& token, std::string& out) {
  if (token.action == MacroAction::Beep) out += '\a';
  if (token.action != MacroAction::Position) return;
  // Blanks in the current colours, as the board moves on.
  const int column = std::clamp(token.number, 1, kColumns);
  while (column_ < column) Put(' ', out);
}

void DisplayWriter::Macro(const DisplayToken& token, std::string& /*out*/) {
  Note(InformationMacro(token.text, token.number, token.justify) + " left out: the format has no macro for it");
}

namespace {

const char kHex[] = "0123456789ABCDEF";

Text Hex(uint8_t attribute) { return {kHex[attribute >> 4], kHex[attribute & 15]}; }

Text TwoDigits(int number) { return {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)}; }

// PCBoard: "@X", the action macros, and "@" in text that could begin a code
// written as "@" and the present colour again, which ends any code it might
// have begun. The two attributes that "@X" cannot set (00 saves, FF
// restores) are set by ANSI, which the board passes to its callers.
class PcBoardWriter : public DisplayWriter {
 public:
  PcBoardWriter(ExportNote note, bool textHasCodes) : DisplayWriter(std::move(note)), textHasCodes_(textHasCodes) {}

 protected:
  void Colour(uint8_t /*from*/, uint8_t to, std::string& out) override {
    if (to == 0x00 || to == 0xFF) {
      out += AttributeSgr(Attribute(to), SgrTarget::AnsiBbs);
    } else {
      out += "@X" + Hex(to);
    }
  }
  void Literal(uint8_t byte, std::string& out) override {
    out += static_cast<char>(byte);
    if (byte == '@' && (textHasCodes_ || InValue())) Colour(Colours(), Colours(), out);
  }
  void Clear(std::string& out) override { out += ActionMacro(MacroAction::Clear); }
  void Pause(MacroAction action, std::string& out) override { out += ActionMacro(action); }
  void OtherAction(const DisplayToken& token, std::string& out) override { out += ActionMacro(token.action, token.number); }
  void Macro(const DisplayToken& token, std::string& out) override {
    out += InformationMacro(token.text, token.number, token.justify);
  }

 private:
  bool textHasCodes_;  // the text came from another format, where "@" is no code
};

// ANSI: SGR colours (bold for the bright foregrounds, as ANSI-BBS terminals
// take them), "ESC [2J" for a clear and "ESC [K" for a clear to the end of
// the row; no pauses. With UTF-8, every glyph as its Unicode character.
class AnsiWriter : public DisplayWriter {
 public:
  AnsiWriter(ExportNote note, bool utf8) : DisplayWriter(std::move(note)), utf8_(utf8) {}

 protected:
  void Colour(uint8_t /*from*/, uint8_t to, std::string& out) override {
    out += AttributeSgr(Attribute(to), SgrTarget::AnsiBbs);
  }
  void Literal(uint8_t byte, std::string& out) override {
    if (utf8_ && (byte >= 0x80 || (byte < 0x20 && CallerTerminal::ShowsAsGlyph(byte)) || byte == 0x7F)) {
      out += Cp437ToUtf8(byte);
    } else {
      out += static_cast<char>(byte);
    }
  }
  void Clear(std::string& out) override { out += "\x1B[2J"; }
  void OtherAction(const DisplayToken& token, std::string& out) override {
    if (token.action == MacroAction::ClearToEnd) out += "\x1B[K";
    DisplayWriter::OtherAction(token, out);
  }

 private:
  bool utf8_;
};

// Pipe codes: "|00"-"|15" the foreground, "|16"-"|23" the background (no
// blink), "|CL" and "|PA"; the colours again at each line start, which
// these boards reset. A "|" in text is followed by the present foreground
// again, so that no digits after it make a code.
class PipeWriter : public DisplayWriter {
 public:
  using DisplayWriter::DisplayWriter;

 protected:
  bool RepeatsColours() const override { return true; }
  void Colour(uint8_t from, uint8_t to, std::string& out) override {
    if (Attribute(from).Foreground() != Attribute(to).Foreground()) out += "|" + TwoDigits(Attribute(to).Foreground());
    if (Attribute(from).Background() != Attribute(to).Background()) {
      out += "|" + TwoDigits(16 + Attribute(to).Background());
    }
  }
  void FullColour(uint8_t to, std::string& out) override {
    out += "|" + TwoDigits(Attribute(to).Foreground()) + "|" + TwoDigits(16 + Attribute(to).Background());
  }
  void Literal(uint8_t byte, std::string& out) override {
    out += static_cast<char>(byte);
    if (byte == '|') out += "|" + TwoDigits(Attribute(Colours()).Foreground());
  }
  void Clear(std::string& out) override { out += "|CL"; }
  void Pause(MacroAction /*action*/, std::string& out) override { out += "|PA"; }
  void Macro(const DisplayToken& token, std::string& out) override {
    if (token.number == 0 && token.text == "BOARDNAME") {
      out += "|BN";
    } else if (token.number == 0 && token.text == "USER") {
      out += "|UH";
    } else {
      DisplayWriter::Macro(token, out);
    }
  }
};

// Synchronet's Ctrl-A codes: a colour letter keeps the brightness and the
// blink, so a colour that drops either starts from "N" (normal).
class CtrlAWriter : public DisplayWriter {
 public:
  using DisplayWriter::DisplayWriter;

 protected:
  void Colour(uint8_t from, uint8_t to, std::string& out) override {
    Attribute now(from);
    const Attribute next(to);
    if ((now.Bright() && !next.Bright()) || (now.Blinks() && !next.Blinks())) {
      out += "\x01N";
      now = Attribute(kDefaultColours);
    }
    static constexpr char kLetters[] = "KBGCRMYW";  // in PC colour order
    if ((now.Foreground() & 7) != (next.Foreground() & 7)) out += {'\x01', kLetters[next.Foreground() & 7]};
    if (next.Bright() && !now.Bright()) out += "\x01H";
    if (next.Blinks() && !now.Blinks()) out += "\x01I";
    if (now.Background() != next.Background()) out += {'\x01', static_cast<char>('0' + next.AnsiBackground())};
  }
  void Literal(uint8_t byte, std::string& out) override { out += byte == 1 ? Text("\x01" "A") : Text(1, static_cast<char>(byte)); }
  // Synchronet's own @-codes of the same names, the field as "-L" or "-R"
  // and the width.
  void Macro(const DisplayToken& token, std::string& out) override {
    static constexpr std::string_view kKnown[] = {"USER",     "CITY",     "BOARDNAME", "DATAPHONE", "BPS",
                                                  "BYTELIMIT", "BYTESLEFT", "CONFNUM",   "DAYBYTES",  "DLBYTES",
                                                  "DLFILES"};
    const bool known = std::find(std::begin(kKnown), std::end(kKnown), token.text) != std::end(kKnown);
    if (!known || token.justify == 'C') {
      DisplayWriter::Macro(token, out);
      return;
    }
    out += "@" + token.text;
    if (token.number > 0) out += (token.justify == 'R' ? "-R" : "-L") + std::to_string(token.number);
    out += "@";
  }
  void Clear(std::string& out) override { out += "\x01L"; }
  void Pause(MacroAction /*action*/, std::string& out) override { out += "\x01P"; }
  void OtherAction(const DisplayToken& token, std::string& out) override {
    if (token.action == MacroAction::ClearToEnd) out += "\x01>";
    if (token.action == MacroAction::Delay) {
      // Two seconds, half a second and a tenth at a time.
      for (int twoSeconds = 0; twoSeconds < token.number / 20; ++twoSeconds) out += "\x01.";
      for (int halves = 0; halves < token.number % 20 / 5; ++halves) out += "\x01;";
      for (int tenths = 0; tenths < token.number % 5; ++tenths) out += "\x01,";
    }
    DisplayWriter::OtherAction(token, out);
  }
};

// Wildcat: "@BF@", "@CLS@", "@PAUSE@"; an "@" in text is followed by the
// present colour again.
class WildcatWriter : public DisplayWriter {
 public:
  using DisplayWriter::DisplayWriter;

 protected:
  void Colour(uint8_t /*from*/, uint8_t to, std::string& out) override { out += "@" + Hex(to) + "@"; }
  void Literal(uint8_t byte, std::string& out) override {
    out += static_cast<char>(byte);
    if (byte == '@') Colour(Colours(), Colours(), out);
  }
  void Clear(std::string& out) override { out += "@CLS@"; }
  void Pause(MacroAction /*action*/, std::string& out) override { out += "@PAUSE@"; }
  void Macro(const DisplayToken& token, std::string& out) override {
    static constexpr std::pair<std::string_view, std::string_view> kKnown[] = {
        {"BOARDNAME", "@BBS@"}, {"CITY", "@CITY@"}, {"DAYBYTES", "@DAYBYTES@"}};
    for (const auto& [name, form] : kKnown) {
      if (token.number == 0 && token.text == name) {
        out += form;
        return;
      }
    }
    DisplayWriter::Macro(token, out);
  }
};

// Telegard: a backquote and two hexadecimal digits; a form feed clears; no
// pause.
class TelegardWriter : public DisplayWriter {
 public:
  using DisplayWriter::DisplayWriter;

 protected:
  void Colour(uint8_t /*from*/, uint8_t to, std::string& out) override { out += "`" + Hex(to); }
  void Literal(uint8_t byte, std::string& out) override {
    out += static_cast<char>(byte);
    if (byte == '`') Colour(Colours(), Colours(), out);
  }
  void Clear(std::string& out) override { out += '\f'; }
};

// Plain text: the glyphs and line ends alone; a clear screen starts a new
// line, escape sequences are left out.
class PlainWriter : public DisplayWriter {
 public:
  using DisplayWriter::DisplayWriter;

 protected:
  void Colour(uint8_t /*from*/, uint8_t /*to*/, std::string& /*out*/) override {}
  void Sequence(const std::string& /*bytes*/, std::string& /*out*/) override {}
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
      return std::make_unique<AnsiWriter>(std::move(note), format == DisplayFormat::Utf8);
    case DisplayFormat::Pipe:
      return std::make_unique<PipeWriter>(std::move(note));
    case DisplayFormat::CtrlA:
      return std::make_unique<CtrlAWriter>(std::move(note));
    case DisplayFormat::Wildcat:
      return std::make_unique<WildcatWriter>(std::move(note));
    case DisplayFormat::Telegard:
      return std::make_unique<TelegardWriter>(std::move(note));
    case DisplayFormat::Plain:
      return std::make_unique<PlainWriter>(std::move(note));
  }
  return std::make_unique<PlainWriter>(std::move(note));
}

}  // namespace yarchrn
