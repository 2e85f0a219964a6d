// The key decoder: terminal input bytes to PC keys.
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <cstdlib>

#include "platform/codes/cp437.h"

namespace yarchrn {
namespace {

constexpr char kEsc = 27;
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr int kPasteStartParameter = 200;  // ESC [ 200 ~
constexpr size_t kLongestSequence = 32;  // longer without a final byte: garbage

// F1 to F12.
ScanCode FunctionKey(int n) { return static_cast<ScanCode>(n <= 10 ? kF1 + (n - 1) : kF11 + (n - 11)); }

// The key of a "CSI n ~" sequence (VT220 editing keypad and function keys);
// 0 for none.
ScanCode TildeKey(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4: case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(n - 10);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(n - 11);
    case 23: case 24: return FunctionKey(n - 12);
    default: return 0;
  }
}

// Final bytes that mean the same in CSI and SS3 form; 0 for none.
ScanCode CursorKey(char final) {
  switch (final) {
    case 'A': case 'a': return kUp;
    case 'B': case 'b': return kDown;
    case 'C': case 'c': return kRight;
    case 'D': case 'd': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': case 'Q': case 'R': case 'S': return FunctionKey(final - 'P' + 1);
    default: return 0;
  }
}

// The keypad in application mode (SS3 form) types its characters.
char KeypadChar(char final) {
  if (final >= 'p' && final <= 'y') return static_cast<char>('0' + (final - 'p'));
  switch (final) {
    case 'M': return 13;
    case 'X': return '=';
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    default: return 0;
  }
}

// A control character that the screens act on instead of storing its glyph:
// Enter, Tab, Backspace, Esc, Ctrl+L, and Ctrl+C, which quits a pause when
// keys come from a pipe.
bool ActsAsKey(unsigned char byte) {
  const Key key = Key::Character(byte);
  return key == kKeyEnter || key == kKeyTab || key == kKeyBackspace || key == kKeyEsc || key == kKeyRedraw ||
         byte == 3;
}

// A typed character beyond ASCII: its code page 437 byte, or the refusal.
Key TypedCharacter(char32_t codePoint) {
  const std::optional<uint8_t> code = UnicodeToCp437(codePoint);
  return code ? Key::Character(*code) : kRefusedCharacter;
}

}  // namespace

std::vector<Key> KeyDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  std::vector<Key> keys;
  size_t used = 0;
  while (used < pending_.size()) {
    size_t n = DecodeOne(std::string_view(pending_).substr(used), keys);
    if (n == 0) break;
    used += n;
  }
  pending_.erase(0, used);
  return keys;
}

std::vector<Key> KeyDecoder::FeedTypeAhead(std::string_view bytes) {
  const bool lineFeedIsEnter = lineFeedIsEnter_;
  lineFeedIsEnter_ = true;
  std::vector<Key> keys = Feed(bytes);
  lineFeedIsEnter_ = lineFeedIsEnter;
  afterCr_ = false;
  return keys;
}

std::vector<Key> KeyDecoder::Expire() {
  std::vector<Key> keys;
  overlong_ = false;
  if (inPaste_) {
    // Held in a paste: a start of the end bracket, or part of a character.
    if (!pending_.empty() && pending_[0] == kEsc) {
      AddPasted(kRefusedCharacter, keys);
      inPaste_ = false;
    }
  } else if (!pending_.empty() && pending_[0] == kEsc && pending_.size() <= 2) {
    keys.push_back(Key::Character(kEsc));
    if (pending_.size() == 2) Plain(static_cast<unsigned char>(pending_[1]), keys);
  }
  pending_.clear();
  return keys;
}

void KeyDecoder::Reset() {
  pending_.clear();
  overlong_ = false;
  afterCr_ = false;
}

size_t KeyDecoder::DecodeOne(std::string_view in, std::vector<Key>& keys) {
  if (inPaste_) return DecodePasted(in, keys);
  auto byte = static_cast<unsigned char>(in[0]);
  if (overlong_ && byte >= 0x20 && byte <= 0x3F) return 1;
  overlong_ = false;
  if (byte == kEsc) return DecodeEscape(in, keys);
  if (byte >= 0x80 && utf8_) return DecodeUtf8(in, keys);
  Plain(byte, keys);
  return 1;
}

void KeyDecoder::Plain(unsigned char byte, std::vector<Key>& keys) {
  if (lineFeedIsEnter_) {
    bool lineFeedAfterCr = byte == '\n' && afterCr_;
    afterCr_ = byte == '\r';
    if (lineFeedAfterCr) return;
    if (byte == '\n') byte = '\r';
  }
  switch (byte) {
    case 0: keys.push_back(Key::Extended(kCtrlAt)); return;
    case 127: keys.push_back(kKeyBackspace); return;
    default: break;
  }
  // Beyond ASCII only UTF-8 says which character a byte is. A control
  // character types its glyph (Ctrl+A is the smiling face), which a terminal
  // that is not UTF-8 shows as "?": there only the control keys pass.
  const bool shown = byte < 0x80 && (utf8_ || byte >= 0x20 || ActsAsKey(byte));
  keys.push_back(shown ? Key::Character(byte) : kRefusedCharacter);
}

size_t KeyDecoder::DecodeEscape(std::string_view in, std::vector<Key>& keys) {
  afterCr_ = false;
  if (in.size() < 2) return 0;
  if (in[1] == '[') return DecodeSequence(in, false, keys);
  if (in[1] == 'O') return DecodeSequence(in, true, keys);
  // Esc with anything else (Alt+key, or Esc typed just before a key): the
  // Esc key, and the next byte decodes on its own.
  keys.push_back(Key::Character(kEsc));
  return 1;
}

size_t KeyDecoder::DecodeSequence(std::string_view p, bool ss3, std::vector<Key>& keys) {
  const size_t start = 2;
  // Linux console F1 to F5: ESC [ [ A..E.
  if (!ss3 && start < p.size() && p[start] == '[') {
    if (start + 1 >= p.size()) return 0;
    char final = p[start + 1];
    if (final >= 'A' && final <= 'E') keys.push_back(Key::Extended(FunctionKey(final - 'A' + 1)));
    return start + 2;
  }
  size_t i = start;
  bool intermediate = false;
  for (;; ++i) {
    // Cut at the same byte however the bytes were split into reads; its
    // remaining parameter bytes are dropped as they come.
    if (i >= kLongestSequence) {
      overlong_ = true;
      return i;
    }
    if (i >= p.size()) return 0;
    auto b = static_cast<unsigned char>(p[i]);
    if (b < 0x20 || b > 0x7E) return i;  // broken off: drop it, decode the byte afresh
    if (b >= 0x40) break;
    if (b < 0x30) {
      // rxvt ends shifted editing keys with "$" instead of "~".
      if (b == '$' && !intermediate && i > start) break;
      intermediate = true;
    } else if (intermediate) {
      return i + 1;  // parameter after intermediate: not a key
    }
  }
  char final = p[i];
  std::string_view params = p.substr(start, i - start);
  size_t used = i + 1;
  if (intermediate || (!params.empty() && params[0] >= '<' && params[0] <= '?')) return used;
  int first = 0;
  for (char c : params) {
    if (c < '0' || c > '9') break;
    first = first * 10 + (c - '0');
    if (first > 9999) return used;
  }

  ScanCode scan = 0;
  if (final == '~' && !ss3 && first == kPasteStartParameter) {
    inPaste_ = true;
    pasteAfterCr_ = false;
    refusedInPaste_ = false;
  } else if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (!ss3) scan = TildeKey(first);
  } else if (final == 'Z') {
    if (!ss3) scan = kShiftTab;
  } else if (ScanCode key = CursorKey(final)) {
    scan = key;
  } else if (ss3) {
    if (char c = KeypadChar(final)) keys.push_back(Key::Character(static_cast<uint8_t>(c)));
  }
  if (scan) keys.push_back(Key::Extended(scan));
  return used;
}

size_t KeyDecoder::DecodePasted(std::string_view in, std::vector<Key>& keys) {
  const auto byte = static_cast<unsigned char>(in[0]);
  const bool afterCr = pasteAfterCr_;
  pasteAfterCr_ = byte == '\r';
  if (byte == kEsc) {
    const size_t compared = std::min(in.size(), kPasteEnd.size());
    if (in.substr(0, compared) != kPasteEnd.substr(0, compared)) {
      AddPasted(kRefusedCharacter, keys);
      return 1;
    }
    if (compared < kPasteEnd.size()) return 0;
    inPaste_ = false;
    return kPasteEnd.size();
  }
  std::vector<Key> decoded;
  size_t used = 1;
  if (byte >= 0x80 && utf8_) {
    used = DecodeUtf8(in, decoded);
    if (used == 0) return 0;
  } else if (byte == '\r' || byte == '\n') {
    if (byte == '\n' && afterCr) return 1;
    decoded.push_back(kKeyEnter);
  } else if (byte == 0 || byte == 127 || Key::Character(byte) == kKeyRedraw) {
    decoded.push_back(kRefusedCharacter);  // a paste stores no NUL, deletes nothing, redraws nothing
  } else {
    Plain(byte, decoded);
  }
  // The control bytes a screen refuses when typed, refused here already so
  // that a run of them is one key.
  for (Key key : decoded) {
    const bool acts = key == kKeyTab || key == kKeyBackspace || key == kKeyEnter;
    AddPasted(!key.IsExtended() && !acts && IsActingCode(key.Char()) ? kRefusedCharacter : key, keys);
  }
  return used;
}

void KeyDecoder::AddPasted(Key key, std::vector<Key>& keys) {
  const bool refused = key == kRefusedCharacter;
  if (refused && refusedInPaste_) return;
  refusedInPaste_ = refused;
  keys.push_back(Key::Pasted(key));
}

size_t KeyDecoder::DecodeUtf8(std::string_view in, std::vector<Key>& keys) {
  afterCr_ = false;
  auto lead = static_cast<unsigned char>(in[0]);
  size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0) return 1;  // not a lead byte: dropped
  char32_t code = lead & (0x3F >> (length - 1));
  for (size_t i = 1; i < length; ++i) {
    if (i >= in.size()) return 0;
    auto b = static_cast<unsigned char>(in[i]);
    if ((b & 0xC0) != 0x80) return i;  // broken character: dropped
    code = (code << 6) | (b & 0x3F);
  }
  keys.push_back(TypedCharacter(code));
  return length;
}

int EscapeDelayMs() {
  const char* value = std::getenv("ESCDELAY");
  if (!value || !*value) return 25;
  char* end = nullptr;
  long ms = std::strtol(value, &end, 10);
  if (*end != '\0' || ms < 0 || ms > 10000) return 25;
  return static_cast<int>(ms);
}

}  // namespace yarchrn
