// The canvas: the caller's terminal draws, the rows leave the screen as
// tokens of the target's writer.
#include "view/ansi_canvas.h"

#include "platform/codes/attribute.h"

namespace yarchrn {

namespace {

constexpr uint8_t kDefaultColours = 7;

bool TakesAnsi(DisplayFormat format) { return format == DisplayFormat::Ansi || format == DisplayFormat::Utf8; }

// A blank on black shows nothing, whatever its foreground or blink.
bool Shows(const Cell& cell) { return cell.ch != ' ' || Attribute(cell.attr).Background() != 0; }

}  // namespace

bool DrawsOnCanvas(DisplayFormat from, DisplayFormat to) { return TakesAnsi(from) && !TakesAnsi(to); }

// A bell draws nothing: the canvas has no time for it to sound in.
AnsiCanvas::AnsiCanvas(DisplayWriter& writer) : writer_(writer), screen_(this), terminal_(screen_, [] {}) {}

void AnsiCanvas::Write(const DisplayToken& token) { writer_.Write(token, *out_); }

void AnsiCanvas::Draw(const DisplayToken& token, std::string& out) {
  out_ = &out;
  switch (token.kind) {
    case DisplayToken::Kind::Byte:
      terminal_.Byte(token.value);
      return;
    case DisplayToken::Kind::Text:
      for (const char byte : token.run) terminal_.Byte(static_cast<uint8_t>(byte));
      return;
    case DisplayToken::Kind::Value:
      for (const char byte : token.text) terminal_.Byte(static_cast<uint8_t>(byte));
      return;
    case DisplayToken::Kind::Colour:
      terminal_.SetAttribute(token.value);
      return;
    case DisplayToken::Kind::Action:
      if (token.action == MacroAction::Clear) screen_.Clear();
      return;
    default:  // the ANSI readers read no other codes
      return;
  }
}

void AnsiCanvas::Finish(std::string& out) {
  out_ = &out;
  screen_.Flush();
}

void AnsiCanvas::Row(const ScreenRow& row) {
  size_t end = row.size();
  while (end > 0 && !Shows(row[end - 1])) --end;
  if (afterFullRow_ && end == 0) end = 1;
  for (size_t at = 0; at < end; ++at) {
    const Cell& cell = row[at];
    // A blank on black is written in the colours that stand where they too
    // have a black background: it shows the same, with no code.
    const bool same = cell.attr == colours_ || (!Shows(cell) && Attribute(colours_).Background() == 0);
    if (!same) {
      colours_ = cell.attr;
      Write(ColourToken(colours_));
    }
    Write(ByteToken(cell.ch));
  }
  afterFullRow_ = end == row.size();
  if (afterFullRow_) return;
  // The line end on black, so that a terminal that scrolls a row in with
  // the colours in force leaves it black, as the canvas has it.
  if (Attribute(colours_).Background() != 0) {
    colours_ = kDefaultColours;
    Write(ColourToken(colours_));
  }
  Write(ByteToken('\n'));
}

void AnsiCanvas::PageBreak() {
  Write(ActionToken(MacroAction::Clear));
  afterFullRow_ = false;
}

}  // namespace yarchrn
