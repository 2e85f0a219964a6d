// Each board's display codes, described once: a table of the code texts and
// what each means, the text bytes that would begin a code and how a writer
// breaks them, and the board's habits (colours reset at each line start).
// The format's reader (view/display_scanner.h) finds codes by the table and
// its writer (view/display_writer.h) writes the table's codes, so a code
// added here is read and written alike.
//
// PCBoard's own codes are the platform's: "@X" and the macros of its table
// (platform/codes/display_codes.h, platform/codes/pcboard_macros.h), which the block
// writer measures rows by as well.
#pragma once
#include <cstdint>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/codes/display_codes.h"
#include "platform/codes/pcboard_macros.h"
#include "view/display_format.h"

namespace yarchrn {

// What a code means to the caller's screen.
struct CodeMeaning {
  enum class Kind {
    Nothing,     // read and swallowed, as the board swallows it
    Colours,     // value: the whole attribute byte
    Foreground,  // value: 0-15; the background and the blink kept
    Hue,         // value: 0-7; the brightness, the background and the blink kept
    Background,  // value: 0-7 in PC order; the foreground and the blink kept
    Backdrop,    // value: 0-7 in PC order, 8 added for blink; the foreground kept
    Bright,      // the foreground's bright half
    Blink,
    Normal,      // light grey on black
    Action,      // action and number ("@CLS@", a delay's tenths)
    Byte,        // value: a byte of text written as a code, since it leads codes
    Macro,       // name: an information macro, by PCBoard's name for it
  };
  Kind kind = Kind::Nothing;
  int value = 0;
  MacroAction action = MacroAction::None;
  int number = 0;
  std::string_view name;

  bool operator==(const CodeMeaning&) const = default;
  auto Key() const { return std::tie(kind, value, action, number, name); }
  bool operator<(const CodeMeaning& other) const { return Key() < other.Key(); }
  // The attribute a colour meaning makes of the colours before it.
  uint8_t AppliedTo(uint8_t attribute) const;
  bool IsColour() const;
};

CodeMeaning KindMeaning(CodeMeaning::Kind kind, int value = 0);
CodeMeaning ColoursMeaning(uint8_t attribute);
CodeMeaning ActionMeaning(MacroAction action, int number = 0);
CodeMeaning MacroMeaning(std::string_view name);

struct BoardCode {
  enum class Use {
    Both,     // read, and written for its meaning (the first one listed is)
    Read,     // another spelling the board takes ("@1f@" for "@1F@")
    Written,  // written, but the reader leaves it to the terminal or as text
  };
  std::string text;
  CodeMeaning meaning;
  Use use = Use::Both;
};

// A byte of text that would begin a code, and what the writer puts after it
// (or in its place) so that it shows as text.
struct CodeEscape {
  enum class Then {
    Foreground,  // the code of the present foreground
    Colours,     // the code of the present colours
    Replaced,    // the byte's own code (a Byte meaning) instead of the byte
  };
  char byte;
  Then then;
};

// How a macro's field width is written: between the macro's name and the
// code's last byte, `left` or `right` and the width ("@USER-R20@"). None
// where `left` is empty; no centred fields.
struct FieldForm {
  std::string_view left;
  std::string_view right;
};

// Where held bytes stand against the table: a whole code, the beginning of
// one that more bytes could still complete, or none.
struct CodeMatch {
  using State = DisplayCodeMatch::State;
  State state = State::None;
  const BoardCode* code = nullptr;
};

class BoardCodes {
 public:
  BoardCodes(std::vector<BoardCode> codes, std::vector<CodeEscape> escapes = {}, FieldForm fields = {},
             bool repeatsColours = false);
  // The index points into the codes.
  BoardCodes(const BoardCodes&) = delete;
  BoardCodes& operator=(const BoardCodes&) = delete;

  // In the order listed.
  const std::vector<BoardCode>& Codes() const { return codes_; }
  const std::vector<CodeEscape>& Escapes() const { return escapes_; }
  const FieldForm& Fields() const { return fields_; }
  // The board resets the colours at each line start.
  bool RepeatsColours() const { return repeatsColours_; }

  // The bytes that begin a code the reader takes.
  const std::string& Leads() const { return leads_; }
  // The held bytes, a lead byte first, against the codes the reader takes.
  CodeMatch Match(std::string_view held) const;
  // The code written for a meaning; none where the board has none.
  const std::string* Written(const CodeMeaning& meaning) const;
  // The delay codes written, the longest first (tenths of a second, text).
  const std::vector<std::pair<int, const std::string*>>& Delays() const { return delays_; }

 private:
  std::vector<BoardCode> codes_;
  std::vector<CodeEscape> escapes_;
  FieldForm fields_;
  bool repeatsColours_;
  std::string leads_;
  std::vector<std::pair<std::string_view, const BoardCode*>> read_;  // by text
  std::map<CodeMeaning, const std::string*> written_;
  // The written codes of a kind with a value alone (a colour, a byte),
  // by kind and value: the ones a writer looks up for each code it writes.
  static constexpr size_t kValues = 256;
  static constexpr size_t kValueKinds = static_cast<size_t>(CodeMeaning::Kind::Byte) + 1;
  static bool ByValue(const CodeMeaning& meaning);
  std::array<const std::string*, kValueKinds * kValues> byValue_{};
  std::vector<std::pair<int, const std::string*>> delays_;
};

// The table of a format's codes. PCBoard's holds only its escape: its codes
// are the platform's (above); ANSI's holds the clears the writer writes, its
// colours are SGR (platform/codes/sgr.h); plain text has none.
const BoardCodes& CodesOf(DisplayFormat format);

}  // namespace yarchrn
