// The one reader of escape sequences in text for terminals: the bytes a
// board sends a caller, a text imported into the news, a display file
// exported in another board's codes. It reads them as a terminal of the
// ECMA-48 and DEC model does, one state machine, so that whatever a
// terminal takes as one sequence is one token here, ended where the terminal
// ends it:
// - ground text, one character a token;
// - a C0 control (0 to 31 but ESC), wherever it stands: inside a CSI or an
//   escape it acts as it stands, and the sequence goes on;
// - ESC, its intermediate bytes (0x20 to 0x2F) and a final byte (0x30 to
//   0x7E), "ESC 7", "ESC ( B", "ESC # 8", "ESC c";
// - CSI (ESC [): parameter bytes (0x30 to 0x3F), intermediate bytes, a
//   final byte (0x40 to 0x7E);
// - the strings: OSC (ESC ]), DCS (ESC P), SOS (ESC X), PM (ESC ^) and APC
//   (ESC _), up to BEL or ST (ESC \); an ESC that starts anything else ends
//   the string and starts its own sequence; the controls inside are part of
//   the string;
// - an ESC that starts no sequence: at the end of the input, before another
//   ESC, or before a character that no sequence holds;
// - a sequence broken off: by CAN or SUB (which cancel it), by an ESC, by a
//   character that no sequence holds, by the end of the input, or one whose
//   bytes are out of order (a parameter byte after an intermediate one) or
//   too many (over 64 parameter or intermediate bytes).
//   DEL inside a sequence is passed over.
//
// The 8-bit C1 controls (U+0080 to U+009F) are controls only in text decoded
// from UTF-8, where each is its 7-bit form, ESC and the character 0x40
// below it (U+009B is CSI, U+009D OSC, U+009C ST). In code page 437 the
// bytes 0x80 to 0x9F are letters ("Ç", "ü", ...) like every byte from 0x80.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace yarchrn {

struct ControlToken {
  enum class Kind { Text, Control, Escape, Csi, String, LoneEscape, Broken };
  Kind kind = Kind::Text;
  // Text, Control: the character. Escape, Csi: the final byte. String: the
  // byte after ESC that opened it (']', 'P', 'X', '^', '_').
  char32_t character = 0;
  std::string_view parameters;     // Csi: the bytes 0x30 to 0x3F, as they stand (up to 64)
  std::string_view intermediates;  // Escape, Csi: the bytes 0x20 to 0x2F (up to 64)
  std::string_view data;           // String: its text, up to its first 1024 bytes

  // The bytes of an Escape or a Csi token in their 7-bit form.
  std::string Bytes() const;
};

// Whether the characters 0x80 to 0x9F are C1 controls (text decoded from
// UTF-8) or letters (code page 437 bytes).
enum class C1 { Letters, Controls };

// Fed one character at a time: Put a character, then take the tokens it
// completes with Next until it gives none (a character gives at most two:
// a sequence it breaks off, and itself). A token holds until the next call.
class ControlSequenceReader {
 public:
  explicit ControlSequenceReader(C1 c1 = C1::Letters) : c1_(c1) {}

  void Put(char32_t character);
  // The input has ended: a sequence not yet ended is broken off.
  void End();
  const ControlToken* Next();

  // No sequence is under way.
  bool InGround() const { return state_ == State::Ground; }

 private:
  enum class State { Ground, Escape, EscapeIntermediate, Csi, String, StringEscape };
  static constexpr char32_t kNone = 0xFFFFFFFF, kEnd = 0xFFFFFFFE;

  // One step of the state machine on pending_; true when it made a token.
  bool Step();
  bool Emit(ControlToken::Kind kind, char32_t character);
  bool Break();
  void Start(State state);

  C1 c1_;
  State state_ = State::Ground;
  char32_t pending_ = kNone;
  bool malformed_ = false;
  char introducer_ = 0;
  std::string parameters_;
  std::string intermediates_;
  std::string data_;
  ControlToken token_;
};

// Whether a code point is a C1 control, and its 7-bit form (ESC and the
// character 0x40 below it), for decoded text that goes on as code page 437
// bytes, which hold no C1 controls.
constexpr bool IsC1Control(char32_t codePoint) { return codePoint >= 0x80 && codePoint <= 0x9F; }
std::string SevenBitForm(char32_t c1Control);

}  // namespace yarchrn
