// An ANSI display written in the codes of a board that takes no ANSI: drawn
// onto the caller's 80-column screen by the caller's terminal, as the viewer
// draws it, and the screen's rows written out through the target's writer
// as they leave it. A move up or to a position changes cells already drawn;
// a clear starts a new screen, written as the target's clear; cursor moves
// become the blanks and rows they make, so no escape sequence reaches the
// target. Only the screen's rows are held: a row that scrolls off, where no
// later move can reach it, is written out and gone.
#pragma once
#include <string>

#include "view/caller_screen.h"
#include "view/caller_terminal.h"
#include "view/display_format.h"
#include "view/display_reader.h"
#include "view/display_writer.h"

namespace yarchrn {

// True where the source's escape sequences move the cursor and the target
// has no way to: an ANSI or UTF-8 ANSI file written in any other board's
// codes.
bool DrawsOnCanvas(DisplayFormat from, DisplayFormat to);

class AnsiCanvas : public RowSink {
 public:
  explicit AnsiCanvas(DisplayWriter& writer);

  // A token of the ANSI reader drawn; the rows it finishes, appended to `out`.
  void Draw(const DisplayToken& token, std::string& out);
  // The end of the file: the rows still on the screen, appended to `out`.
  void Finish(std::string& out);

  // Each row as tokens through the writer: colours where they change, the
  // glyphs, the blanks on black at its end cut, then a line end. A row that
  // fills 80 columns keeps none, as the writer keeps a source's; the row
  // after it then starts with a glyph, so that the cursor goes on to it on a
  // terminal that wraps at once and on one that wraps at the next glyph.
  void Row(const ScreenRow& row) override;
  // Only a clear breaks the canvas's pages.
  void PageBreak() override;

 private:
  void Write(const DisplayToken& token);

  DisplayWriter& writer_;
  CallerScreen screen_;
  CallerTerminal terminal_;
  std::string* out_ = nullptr;
  uint8_t colours_ = 7;  // the colours given to the writer last
  bool afterFullRow_ = false;
};

}  // namespace yarchrn
