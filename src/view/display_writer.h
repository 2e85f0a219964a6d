// Writes what a display file comes to in the codes of a board of another
// kind. The line structure stays the source's (a row that fills 80 columns
// without a line end keeps none; a line feed alone becomes CR LF); colours,
// clears and pauses become the format's own codes, or are left out where it
// has none. A literal that looks like one of the format's codes is written
// so that it shows as text; where the format cannot do that, the line is
// noted. The codes are the format's table (view/board_codes.h).
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/codes/control_sequences.h"
#include "platform/codes/sgr.h"
#include "view/board_codes.h"
#include "view/display_format.h"
#include "view/display_reader.h"

namespace yarchrn {

// A line of the output that does not show as the source did, and why.
using ExportNote = std::function<void(long line, const std::string& what)>;

class DisplayWriter {
 public:
  DisplayWriter(const BoardCodes& codes, ExportNote note);
  virtual ~DisplayWriter() = default;

  // Appends the token's bytes in the format to `out`.
  void Write(const DisplayToken& token, std::string& out);
  // The rows of an 80-column screen that the text written so far takes:
  // its lines, a row more for each that runs past column 80, and its last
  // line where text stands on it.
  long Rows() const { return line_ - 1 + wrapped_ + (lineStarted_ ? 1 : 0); }

 protected:
  static constexpr uint8_t kDefaultColours = 7;  // light grey on black, where a display starts

  // The attribute byte the output has set so far.
  uint8_t Colours() const { return colours_; }
  int Column() const { return column_; }
  // The bytes being written are an information macro's value, never codes.
  bool InValue() const { return inValue_; }
  void Note(const std::string& what) const { note_(line_, what); }
  // One byte of the display, through the tracking of lines and columns.
  void Put(uint8_t byte, std::string& out);

  // The table's code for a meaning, appended; false where it has none.
  bool WriteCode(const CodeMeaning& meaning, std::string& out) const;

  // The format's codes that set `to` where `from` stands; by default the
  // table's code for the whole attribute.
  virtual void Colour(uint8_t from, uint8_t to, std::string& out);
  // One byte of text, written as it stands unless the table says it would
  // begin a code; then broken as its escape says.
  virtual void Literal(uint8_t byte, std::string& out);
  // A run of glyphs that Literal would write one by one as they stand (no
  // byte of them begins a code of the format, none is one a terminal acts
  // on): appended whole by default. A writer whose Literal writes glyphs in
  // other bytes writes them so here too.
  virtual void Glyphs(std::string_view run, std::string& out) { out.append(run); }
  // Whether a text byte that leads a code is to be broken.
  virtual bool BreaksCodes() const { return true; }
  // The table's clear.
  virtual void Clear(std::string& out) { WriteCode(ActionMeaning(MacroAction::Clear), out); }
  // "@MORE@", "@PAUSE@" and "@WAIT@": the table's code for the pause, or
  // for "@MORE@", or nothing.
  virtual void Pause(MacroAction action, std::string& out);
  // An action other than a colour, clear or pause: the table's code (a
  // delay in the table's delays, the longest first); without one a bell
  // for "@BEEP@", blanks up to the column of a "@POS:nn@" and nothing else.
  virtual void OtherAction(const DisplayToken& token, std::string& out);
  // An information macro kept as a macro: the table's code, its field as
  // the table writes fields; where there is none, its stand-in (the value
  // given for it, or blanks, in its field) with a note.
  virtual void Macro(const DisplayToken& token, std::string& out);
  // An escape sequence of the text that an ANSI-BBS terminal acts on (a
  // colour, a cursor move, an erase). By default, for a format without
  // ANSI: an SGR sets the colours, as the caller's terminal reads it; a
  // clear screen is the format's clear; any other is left out, with a note
  // for its line. Every other sequence (OSC, DCS and the other strings,
  // report requests, modes) is left out before it comes here.
  virtual void Sequence(const ControlToken& token, std::string& out);
  // A byte a terminal acts on that the format writes as a glyph instead
  // (UTF-8's Unicode characters); every other such byte is written as "?".
  virtual bool WritesAsGlyph(uint8_t /*byte*/) const { return false; }
  // The codes that set every part of the colours, whatever stood before.
  virtual void FullColour(uint8_t to, std::string& out) { Colour(kDefaultColours, to, out); }

 private:
  void SetColours(uint8_t to, std::string& out);
  // An information macro's value: text, never codes.
  void Value(const Text& value, std::string& out);
  // A byte of the source's text, read for escape sequences.
  void Source(uint8_t byte, std::string& out);
  // The source's text: runs of plain glyphs outside a sequence go through
  // in one piece, every other byte through Source.
  void SourceText(std::string_view text, std::string& out);
  // A run of plain glyphs, through the tracking of lines and columns.
  void PutGlyphs(std::string_view run, std::string& out);

  const BoardCodes& codes_;
  ExportNote note_;
  uint8_t colours_ = 7;  // the colours the text is to have
  uint8_t written_ = 7;  // the colours the codes written so far set
  uint8_t saved_ = 7;
  long line_ = 1;
  long wrapped_ = 0;  // rows begun by text running past column 80
  int column_ = 1;  // on the caller's 80-column screen
  bool lineStarted_ = false;  // text has been written since the last line end
  bool afterCr_ = false;
  bool inValue_ = false;
  ControlSequenceReader sequences_;
  SgrColours sgr_{Attribute(kDefaultColours)};  // the colours the text's SGR has set
  uint8_t sgrShown_ = 7;
  long movesNoted_ = 0;  // the line whose left-out sequences have their note
  // The bytes that are glyphs Literal writes as they stand, whatever the
  // colours: neither a code's lead, nor ESC, nor a byte a terminal acts on.
  std::array<bool, 256> plain_{};
};

// `textHasCodes`: the text came from a format other than the target's, so
// that a byte of it may look like a code of the target's.
std::unique_ptr<DisplayWriter> MakeDisplayWriter(DisplayFormat format, ExportNote note, bool textHasCodes);

}  // namespace yarchrn
