// The escape sequences sent to the terminal, gathered in one buffer and sent
// in one write. The writer remembers where the terminal's cursor stands,
// the colours in force and whether the cursor shows, and sends only what
// changes them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codes/attribute.h"
#include "platform/codes/sgr.h"

namespace yarchrn {

class AnsiWriter {
 public:
  // Where the bytes go, and how the terminal shows them: glyphs as UTF-8 or
  // ASCII, bright foregrounds as colours of their own or as bold.
  void Open(int fd, bool utf8, bool sixteenColours);

  void MoveTo(int row, int column);
  void SetAttribute(Attribute attribute);
  // A code page 437 character at the cursor, which then stands one column
  // on; after column 80 where it stands depends on the terminal's width, so
  // the next cell is placed explicitly.
  void Put(uint8_t ch);
  void ShowCursor(bool visible);
  void AutoWrap(bool on);
  // Bracketed paste: the terminal brackets what is pasted into it.
  void BracketPastes(bool on);
  bool PastesBracketed() const { return pastesBracketed_; }
  void Beep();
  // SGR 0: blink and bold off, the terminal's own colours (none of the PC's).
  void ResetAttributes();
  // The whole screen; the screen up to and including a cell; from the start
  // of a row to the end. Each leaves the cursor where the next move is sent
  // in full.
  void EraseScreen();
  void EraseUpTo(int row, int column);
  void EraseFrom(int row);
  // Text that leaves the cursor where the writer cannot tell.
  void Write(std::string_view bytes);

  // The terminal's picture starts afresh: nothing is assumed of where its
  // cursor stands or which colours are in force, so the next move and the
  // next colours are sent in full. (Whether the cursor shows is a mode that
  // no new picture changes.)
  void Forget();

  // Sends the buffer. A terminal that has gone away (EIO, EPIPE, no room
  // within a second) is sent nothing more.
  void Flush();
  bool Dead() const { return dead_; }

  int Row() const { return row_; }        // 0: unknown
  int Column() const { return column_; }  // 0: unknown
  // The colours in force (cells in them need no SGR now); none while not
  // known.
  std::optional<Attribute> ColoursInForce() const;

  // What leaves the terminal as the shell wants it after the run: attributes
  // reset, cursor shown, wrapping on, bracketed paste off when it was asked
  // for, the cursor on a fresh line below the 25 rows of a terminal of
  // `rows` rows.
  static std::string Ending(int rows, bool pastesBracketed);

 private:
  void Csi(int n, char final);

  int fd_ = -1;
  bool sixteenColours_ = true;
  bool dead_ = false;
  std::array<std::string, 256> glyphs_;
  std::string out_;
  int row_ = 0, column_ = 0;                        // 0: unknown
  SgrInForce colours_;
  int cursorVisible_ = -1;
  bool pastesBracketed_ = false;
};

}  // namespace yarchrn
