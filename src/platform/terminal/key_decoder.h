// Turns the bytes a terminal sends into PC keys (see key.h). Pure:
// no I/O and no clock, so a sequence split across reads decodes the same as
// one read, and the caller decides when a lone Esc has waited long enough.
//
// Known sequences: xterm and its kin, VT220, rxvt, tmux/screen, the Linux
// console and PuTTY (CSI and SS3 forms; modifier parameters are read and
// ignored, so Ctrl+Up is Up). Unknown sequences are swallowed whole.
//
// Bracketed paste (ESC [ 200 ~ text ESC [ 201 ~, sent by a terminal asked
// for it with ESC [ ? 2004 h): the keys between the brackets are marked
// pasted and are text. Characters, Tab and Backspace decode as typed ones
// do; CR, LF and CR LF are each one Enter; Esc, DEL, Ctrl+L and every byte
// the screens would refuse arrive as kRefusedCharacter, one for each run of
// them, so a run beeps once. Inside a paste only the end bracket is a
// sequence: Esc with anything else is refused and the bytes after it are
// text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key.h"

namespace yarchrn {

class KeyDecoder {
 public:
  // utf8: bytes above 127 are UTF-8 (else each is refused: a terminal that
  // is not UTF-8 is taken as ASCII, and shows nothing beyond it as typed;
  // so is a control character that would store a glyph, Ctrl+A for one).
  // lineFeedIsEnter: a line feed is Enter, and CR LF one Enter, as in keys
  // redirected from a file; from a terminal, whose Enter sends CR, a line
  // feed is Ctrl+J, the character 10.
  explicit KeyDecoder(bool utf8 = true, bool lineFeedIsEnter = true)
      : utf8_(utf8), lineFeedIsEnter_(lineFeedIsEnter) {}

  // Decodes the bytes after those fed before; returns the keys they complete.
  std::vector<Key> Feed(std::string_view bytes);
  // As Feed, for bytes that the terminal's line discipline took in before
  // raw mode began: it had made each Enter a line feed, so there a line
  // feed is Enter.
  std::vector<Key> FeedTypeAhead(std::string_view bytes);
  // True when bytes are held back that more input could still complete: an
  // Esc that may start a sequence, a partial sequence or character.
  bool Pending() const { return !pending_.empty(); }
  // No more bytes came in time (or input ended): a lone Esc is the Esc key,
  // Esc with one more character is Esc and that key, anything else is dropped.
  // In a paste, a held start of the end bracket (a lone Esc among them) is
  // refused and ends the paste, so that an end bracket that never comes
  // cannot keep the next Esc from being the Esc key.
  std::vector<Key> Expire();
  // Forgets held-back bytes (a paste under way goes on).
  void Reset();

 private:
  // Each decodes one key or sequence from the start of the bytes; returns
  // the bytes used, 0 when more are needed.
  size_t DecodeOne(std::string_view in, std::vector<Key>& keys);
  size_t DecodeEscape(std::string_view in, std::vector<Key>& keys);
  size_t DecodeSequence(std::string_view in, bool ss3, std::vector<Key>& keys);  // after ESC [ or ESC O
  size_t DecodeUtf8(std::string_view in, std::vector<Key>& keys);
  size_t DecodePasted(std::string_view in, std::vector<Key>& keys);
  void Plain(unsigned char byte, std::vector<Key>& keys);
  // Adds a key of the paste, marked; a refused key right after another
  // refused one adds nothing.
  void AddPasted(Key key, std::vector<Key>& keys);

  bool utf8_;
  bool lineFeedIsEnter_;
  bool afterCr_ = false;  // CR LF from redirected input is one Enter
  bool overlong_ = false;  // dropping the rest of an over-long sequence
  bool inPaste_ = false;   // between the paste brackets
  bool pasteAfterCr_ = false;  // in a paste, CR LF is one Enter
  bool refusedInPaste_ = false;  // the paste's last key was refused
  std::string pending_;
};

// The Esc timeout in milliseconds: $ESCDELAY when it is a number, else 25.
int EscapeDelayMs();

}  // namespace yarchrn
