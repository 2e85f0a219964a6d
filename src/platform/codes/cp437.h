// The 256 glyphs of code page 437 as Unicode code points, and UTF-8.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yarchrn {

// Codes 1 to 31 and 127 give their graphic forms; 0 gives a blank.
char32_t Cp437ToUnicode(uint8_t code);
std::string Cp437ToUtf8(uint8_t code);
// The same from a table made once, for text converted byte by byte.
std::string_view Cp437Utf8View(uint8_t code);
// Text of code page 437 bytes as UTF-8, every byte a glyph.
std::string TextToUtf8(const std::string& text);
// The same appended to out; with asciiAsItself, bytes below 128 as they
// stand (display codes, line ends) and only those beyond as glyphs.
void AppendUtf8(std::string_view text, std::string& out, bool asciiAsItself = false);

// The glyph on a terminal that cannot show Unicode: ASCII as itself, line
// drawing as "+", "-" and "|", every other glyph as "?", 0 as a blank.
char Cp437ToAscii(uint8_t code);

// The code page 437 byte of a character beyond ASCII, as a file or a key
// gives it: none when code page 437 lacks the character, or when its byte is
// one that a screen or the join acts on instead of showing (see
// IsActingCode), since in the news it would beep, move the cursor or end the
// block. ASCII is taken as itself, never through this.
std::optional<uint8_t> UnicodeToCp437(char32_t codePoint);
// The byte whose glyph a character beyond ASCII is, whatever the byte does
// where it is read (UnicodeToCp437 keeps out the bytes that act).
std::optional<uint8_t> GlyphCode(char32_t codePoint);

// The one test of the bytes a screen acts on instead of showing, wherever
// the news is shown or joined: 0 (dropped), 5 (answerback), 7 to 13 (beep,
// cursor moves, tab, line ends, clears), 14 and 15 (character set
// switches), 17 and 19 (flow control), 24 (cancels a sequence), 26 (ends
// the file), 27 (starts a sequence), 28 to 31 (cursor moves) and 127. The
// other low codes (1 to 4, 6, 16, 18, 20 to 23, 25) are glyphs everywhere.
bool IsActingCode(uint8_t code);

// One UTF-8 character at position at (from 0) of the bytes: its length, with
// the code point; 0 when the bytes there are not UTF-8 (overlong forms,
// surrogates and values beyond U+10FFFF included); -1 when a character
// begins there that the end of the bytes cuts off.
int Utf8Sequence(std::string_view bytes, size_t at, char32_t* codePoint);

// The length of UTF-8 bytes without a character that their end cuts off
// (a line kept to its longest may end inside one).
size_t WholeUtf8Length(std::string_view bytes);

// A character beyond ASCII in code page 437: UnicodeToCp437's byte, or "?"
// counted in *replaced.
char Cp437Of(char32_t codePoint, long* replaced);

// UTF-8 text in code page 437: ASCII as it stands; a character that
// UnicodeToCp437 gives no byte for, and each byte that is not UTF-8, become
// "?", counted in *replaced.
std::string Utf8ToCp437(std::string_view utf8, long* replaced);

// The guess whether a text file, fed in pieces up to its first Ctrl-Z, is
// UTF-8: a byte-order mark at its start says so; otherwise every byte must
// be UTF-8 and at least one character beyond ASCII must be one that code
// page 437 has or that takes three or four bytes. Code page 437 art is
// almost never valid UTF-8 (two box or shade bytes in a row break it); the
// few short pairs that are ("\xC4\xBF", a line and a corner) decode to letters
// of two bytes that code page 437 lacks, so they stay code page 437.
class Utf8Guess {
 public:
  void Feed(std::string_view piece);
  bool Utf8() const;
  // The answer for the bytes fed so far when more follow that will not be
  // looked at: a character cut off by their end does not count against them.
  bool Utf8SoFar() const { return mark_ || (valid_ && evidence_); }
  bool ByteOrderMark() const { return mark_; }
  // Nothing more can change the answer: a mark, or a byte that is not
  // UTF-8. A reader may stop feeding there.
  bool Decided() const { return mark_ || !valid_; }

 private:
  std::string carry_;  // a character cut off by the end of a piece
  bool started_ = false;
  bool mark_ = false;
  bool valid_ = true;
  bool evidence_ = false;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// How a text file's bytes stand for characters. UTF-16 with a byte-order
// mark is decoded to UTF-8 where it is read.
enum class TextEncoding { Cp437, Utf8, Latin1, Cp1252 };

// The bytes of a text in code page 437: code page 437 as it stands; every
// other encoding's ASCII as it stands, its other characters through
// UnicodeToCp437, "?" (counted in *replaced) for a character that gives no
// byte and, in UTF-8, for each byte that is not UTF-8.
std::string ToCp437(std::string_view bytes, TextEncoding encoding, long* replaced);

// How the text files are to be read, from $YARCHRN_TEXT: "cp437" (every
// byte as it stands), "utf-8" (or "utf8"), "latin1" (ISO 8859-1, or
// "iso-8859-1"), "cp1252" (Windows' Western, or "windows-1252"), in either
// letter case; none, left to the guess, for anything else or unset.
std::optional<TextEncoding> TextChoiceFromEnvironment();

// Code page 437 bytes as UTF-8 for a UTF-8 file: ASCII (display codes,
// line ends) as it stands, each byte beyond it as its glyph.
std::string HighGlyphsToUtf8(std::string_view bytes);

// UTF-16 as UTF-8: the characters of the whole code units at the start of
// `bytes`, which are taken from it; what may still become a character (an
// odd byte, a lone high surrogate) stays, unless `atEnd`. A surrogate
// without its partner becomes U+FFFD, which code page 437 lacks.
enum class ByteOrder { Little, Big };
std::string TakeUtf16(std::string& bytes, ByteOrder order, bool atEnd);

// One code point as UTF-8.
std::string Utf8Of(char32_t codePoint);

}  // namespace yarchrn
