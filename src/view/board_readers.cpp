// The readers: every format's codes through the one display scanner, by
// PCBoard's recogniser or by the format's table; UTF-8 files are turned back
// into code page 437 first.
#include "view/board_readers.h"

#include "platform/codes/text.h"

#include <string>

#include "platform/codes/control_sequences.h"
#include "platform/codes/cp437.h"
#include "view/caller_terminal.h"
#include "view/display_scanner.h"

namespace yarchrn {

namespace {


// The code page 437 byte that shows a character on the caller's terminal:
// the glyphs above 127, and the graphic forms of the control codes that the
// terminal shows rather than acts on; "?" for any other, and for the arrow
// of Ctrl-Z, which would end the file where it is read.
uint8_t GlyphByte(char32_t code) {
  const std::optional<uint8_t> byte = GlyphCode(code);
  if (!byte || *byte == kCtrlZ || (*byte < 0x80 && !CallerTerminal::ShowsAsGlyph(*byte))) return '?';
  return *byte;
}

// UTF-8 ANSI: each glyph back to its code page 437 byte ("?" for one that
// code page 437 lacks, and for bytes that are not UTF-8); the controls and
// escape sequences as they stand, a C1 control in its 7-bit form. A board's
// file written in UTF-8 goes on, so turned back, through the board's own
// reader (`inner`).
class Utf8Reader : public DisplayReader {
 public:
  explicit Utf8Reader(std::unique_ptr<DisplayReader> inner = nullptr) : inner_(std::move(inner)) {}

  void Feed(std::string_view bytes, std::vector<DisplayToken>& tokens) override {
    carry_.append(bytes);
    converted_.clear();
    size_t at = 0;
    while (at < carry_.size()) {
      char32_t code = 0;
      const int length = Utf8Sequence(carry_, at, &code);
      if (length < 0) break;
      if (length == 0) {
        converted_ += '?';
        ++at;
        continue;
      }
      at += static_cast<size_t>(length);
      if (IsC1Control(code)) {
        converted_ += SevenBitForm(code);
      } else {
        converted_ += code < 0x80 ? static_cast<char>(code) : static_cast<char>(GlyphByte(code));
      }
    }
    carry_.erase(0, at);
    if (converted_.empty()) return;
    if (inner_) return inner_->Feed(converted_, tokens);
    DisplayToken text;
    text.kind = DisplayToken::Kind::Text;
    text.run = converted_;
    tokens.push_back(text);
  }

  void Finish(std::vector<DisplayToken>& tokens) override {
    if (!carry_.empty()) {
      if (inner_) {
        inner_->Feed("?", tokens);
      } else {
        tokens.push_back(ByteToken('?'));
      }
    }
    carry_.clear();
    if (inner_) inner_->Finish(tokens);
  }

 private:
  std::unique_ptr<DisplayReader> inner_;
  std::string carry_;  // a character cut off by the end of a piece
  std::string converted_;
};

}  // namespace

std::unique_ptr<DisplayReader> MakeDisplayReader(DisplayFormat format, const SampleCaller* caller, bool keepMacros,
                                                 bool utf8) {
  if (format == DisplayFormat::Utf8) return std::make_unique<Utf8Reader>();
  auto scanner = std::make_unique<DisplayScanner>(format, caller, keepMacros);
  if (utf8) return std::make_unique<Utf8Reader>(std::move(scanner));
  return scanner;
}

}  // namespace yarchrn
