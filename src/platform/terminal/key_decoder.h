// Turns the bytes a terminal sends into PC keys (see key.h). Pure:
// no I/O and no clock, so a sequence split across reads decodes the same as
// one read, and the caller decides when a lone Esc has waited long enough.
//
// Known sequences: xterm and its kin, VT220, rxvt, tmux/screen, the Linux
// console and PuTTY (CSI and SS3 forms; modifier parameters are read and
// ignored, so Ctrl+Up is Up). Unknown sequences are swallowed whole.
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
  std::vector<Key> Expire();
  // Forgets held-back bytes.
  void Reset();

 private:
  // Each decodes one key or sequence from the start of the bytes; returns
  // the bytes used, 0 when more are needed.
  size_t DecodeOne(std::string_view in, std::vector<Key>& keys);
  size_t DecodeEscape(std::string_view in, std::vector<Key>& keys);
  size_t DecodeSequence(std::string_view in, bool ss3, std::vector<Key>& keys);  // after ESC [ or ESC O
  size_t DecodeUtf8(std::string_view in, std::vector<Key>& keys);
  void Plain(unsigned char byte, std::vector<Key>& keys);

  bool utf8_;
  bool lineFeedIsEnter_;
  bool afterCr_ = false;  // CR LF from redirected input is one Enter
  bool overlong_ = false;  // dropping the rest of an over-long sequence
  std::string pending_;
};

// The Esc timeout in milliseconds: $ESCDELAY when it is a number, else 25.
int EscapeDelayMs();

}  // namespace yarchrn
