// The key decoder: bytes as terminals send them, to PC key texts.
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/scan_codes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace yarchrn {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  std::vector<Text> keys;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"letter", "a", {"a"}},
      {"digits and blank", "1 2", {"1", " ", "2"}},
      {"Enter as CR", "\r", {"\r"}},
      {"Enter as LF (redirected keys)", "\n", {"\r"}},
      {"CR LF is one Enter", "\r\n", {"\r"}},
      {"two LF are two Enters", "\n\n", {"\r", "\r"}},
      {"Backspace as DEL", "\x7f", {"\x08"}},
      {"Backspace as BS", "\x08", {"\x08"}},
      {"Tab", "\t", {"\t"}},
      {"Ctrl+A and Ctrl+Z", "\x01\x1a", {"\x01", "\x1a"}},
      {"Ctrl+C is a key", "\x03", {"\x03"}},
      {"Ctrl+@", std::string(1, '\0'), {ExtendedKey(kCtrlAt)}},
      {"Up Down Right Left (CSI)",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {ExtendedKey(kUp), ExtendedKey(kDown), ExtendedKey(kRight), ExtendedKey(kLeft)}},
      {"Up Down Right Left (SS3)",
       "\x1bOA\x1bOB\x1bOC\x1bOD",
       {ExtendedKey(kUp), ExtendedKey(kDown), ExtendedKey(kRight), ExtendedKey(kLeft)}},
      {"Ctrl+Up has a modifier", "\x1b[1;5A", {ExtendedKey(kUp)}},
      {"Shift+Right", "\x1b[1;2C", {ExtendedKey(kRight)}},
      {"rxvt shifted and ctrl arrows", "\x1b[a\x1bOd", {ExtendedKey(kUp), ExtendedKey(kLeft)}},
      {"Home in every form",
       "\x1b[H\x1b[1~\x1b[7~\x1bOH",
       {ExtendedKey(kHome), ExtendedKey(kHome), ExtendedKey(kHome), ExtendedKey(kHome)}},
      {"End in every form",
       "\x1b[F\x1b[4~\x1b[8~\x1bOF",
       {ExtendedKey(kEnd), ExtendedKey(kEnd), ExtendedKey(kEnd), ExtendedKey(kEnd)}},
      {"Insert Delete", "\x1b[2~\x1b[3~", {ExtendedKey(kInsert), ExtendedKey(kDelete)}},
      {"Page Up Page Down", "\x1b[5~\x1b[6~", {ExtendedKey(kPageUp), ExtendedKey(kPageDown)}},
      {"Ctrl+Delete", "\x1b[3;5~", {ExtendedKey(kDelete)}},
      {"rxvt Shift+Delete and Ctrl+Home", "\x1b[3$\x1b[7^", {ExtendedKey(kDelete), ExtendedKey(kHome)}},
      {"F1-F4 as SS3",
       "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {ExtendedKey(kF1), ExtendedKey(kF2), ExtendedKey(kF3), ExtendedKey(kF4)}},
      {"F1-F4 as CSI n ~",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
       {ExtendedKey(kF1), ExtendedKey(kF2), ExtendedKey(kF3), ExtendedKey(kF4)}},
      {"F1-F5 Linux console",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {ExtendedKey(kF1), ExtendedKey(kF2), ExtendedKey(kF3), ExtendedKey(kF4), ExtendedKey(kF5)}},
      {"Shift+F1 xterm", "\x1b[1;2P", {ExtendedKey(kF1)}},
      {"F5-F12",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {ExtendedKey(kF5), ExtendedKey(kF6), ExtendedKey(kF7), ExtendedKey(kF8), ExtendedKey(kF9), ExtendedKey(kF10),
        ExtendedKey(kF11), ExtendedKey(kF12)}},
      {"Shift+Tab", "\x1b[Z", {ExtendedKey(kShiftTab)}},
      {"keypad application mode", "\x1bOp\x1bOy\x1bOM\x1bOk", {"0", "9", "\r", "+"}},
      {"unknown CSI swallowed", "\x1b[99~x", {"x"}},
      {"unknown final swallowed", "\x1b[5;3qx", {"x"}},
      {"private reply swallowed", "\x1b[?1;2cx", {"x"}},
      {"mouse SGR report swallowed", "\x1b[<0;10;5Mx", {"x"}},
      {"intermediate byte swallowed", "\x1b[1 qx", {"x"}},
      {"sequence broken by a control byte", "\x1b[1\r", {"\r"}},
      {"sequence broken by Esc", "\x1b[1\x1b[A", {ExtendedKey(kUp)}},
      {"Linux console unknown", "\x1b[[Zx", {"x"}},
      {"Alt+x is Esc then x", "\x1bx", {"\x1b", "x"}},
      {"Esc Esc", "\x1b\x1b[A", {"\x1b", ExtendedKey(kUp)}},
      {"UTF-8 e acute", "\xc3\xa9", {"\x82"}},
      {"UTF-8 box corner", "\xe2\x94\x8c", {"\xda"}},
      {"UTF-8 pound sign", "\xc2\xa3", {"\x9c"}},
      {"UTF-8 no glyph refused", "\xe2\x82\xac" "a", {kRefusedCharacter, "a"}},
      {"UTF-8 em dash refused", "\xe2\x80\x94", {kRefusedCharacter}},
      {"UTF-8 four bytes refused", "\xf0\x9f\x98\x80" "a", {kRefusedCharacter, "a"}},
      {"UTF-8 stray continuation dropped", "\x80" "a", {"a"}},
      {"UTF-8 broken dropped", "\xc3" "a", {"a"}},
      {"UTF-8 smiley is its glyph", "\xe2\x98\xba", {"\x01"}},
      {"UTF-8 bullet would beep: refused", "\xe2\x80\xa2", {kRefusedCharacter}},
      {"UTF-8 house would be DEL: refused", "\xe2\x8c\x82", {kRefusedCharacter}},
      {"UTF-8 left arrow would be Esc: refused", "\xe2\x86\x90", {kRefusedCharacter}},
      // Callers' terminals act on the bytes of these glyphs: answerback,
      // character set switches, flow control, cancel.
      {"UTF-8 club, notes, sun, pointer, double bang, up arrow: refused",
       "\xe2\x99\xa3\xe2\x99\xab\xe2\x98\xbc\xe2\x97\x84\xe2\x80\xbc\xe2\x86\x91",
       std::vector<Text>(6, kRefusedCharacter)},
      {"UTF-8 heart and sign of a paragraph stay", "\xe2\x99\xa5\xc2\xb6", {"\x03", "\x14"}},
  };
  return cases;
}

std::vector<Text> FeedAll(KeyDecoder& decoder, const std::string& bytes) {
  return decoder.Feed(bytes);
}

TEST(KeyDecoder, DecodesEachCase) {
  for (const Case& c : Cases()) {
    KeyDecoder decoder;
    EXPECT_EQ(FeedAll(decoder, c.bytes), c.keys) << c.name;
    EXPECT_FALSE(decoder.Pending()) << c.name;
  }
}

// A terminal's Enter sends CR; its line feed is Ctrl+J, a character like
// the other Ctrl letters.
TEST(KeyDecoder, LineFeedFromATerminalIsCtrlJ) {
  const std::vector<Case> cases = {
      {"Ctrl+J", "\n", {"\n"}},
      {"Enter then Ctrl+J", "\r\n", {"\r", "\n"}},
      {"Ctrl+J between letters", "a\nb", {"a", "\n", "b"}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(true, false);
    EXPECT_EQ(decoder.Feed(c.bytes), c.keys) << c.name;
  }
}

// Keys typed before raw mode began went through the line discipline, which
// made Enter a line feed; the raw bytes after them keep the terminal's rule.
TEST(KeyDecoder, TypeAheadLineFeedIsEnter) {
  KeyDecoder decoder(true, false);
  EXPECT_EQ(decoder.FeedTypeAhead("Hi\nthere\x1b[A"),
            (std::vector<Text>{"H", "i", "\r", "t", "h", "e", "r", "e", ExtendedKey(kUp)}));
  EXPECT_EQ(decoder.Feed("\n\r"), (std::vector<Text>{"\n", "\r"}));
  // A sequence cut at the end of the type-ahead completes from the raw bytes.
  EXPECT_EQ(decoder.FeedTypeAhead("\x1b["), std::vector<Text>{});
  EXPECT_EQ(decoder.Feed("B\n"), (std::vector<Text>{ExtendedKey(kDown), "\n"}));
}

TEST(KeyDecoder, SplitAnywhereDecodesTheSame) {
  for (const Case& c : Cases()) {
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder;
      std::vector<Text> keys = decoder.Feed(c.bytes.substr(0, cut));
      for (Text& k : decoder.Feed(c.bytes.substr(cut))) keys.push_back(k);
      EXPECT_EQ(keys, c.keys) << c.name << " cut at " << cut;
    }
  }
}

TEST(KeyDecoder, ByteByByteDecodesTheSame) {
  for (const Case& c : Cases()) {
    KeyDecoder decoder;
    std::vector<Text> keys;
    for (char b : c.bytes) {
      for (Text& k : decoder.Feed(std::string(1, b))) keys.push_back(k);
    }
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

TEST(KeyDecoder, HoldsBackWhatMoreInputCouldComplete) {
  struct Held {
    std::string bytes;
    std::vector<Text> onExpiry;
  };
  const std::vector<Held> cases = {
      {"\x1b", {"\x1b"}},
      {"\x1b[", {"\x1b", "["}},
      {"\x1bO", {"\x1b", "O"}},
      {"\x1b[1;5", {}},
      {"\x1b[[", {}},
      {"\xe2\x94", {}},
  };
  for (const Held& h : cases) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.Feed(h.bytes).empty()) << h.bytes.substr(1);
    EXPECT_TRUE(decoder.Pending());
    EXPECT_EQ(decoder.Expire(), h.onExpiry) << h.bytes.substr(1);
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(decoder.Feed("a"), std::vector<Text>{"a"});  // nothing left over
  }
}

TEST(KeyDecoder, KeysBeforeAPendingEscAreGivenAtOnce) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.Feed("ab\x1b"), (std::vector<Text>{"a", "b"}));
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Feed("[B"), std::vector<Text>{ExtendedKey(kDown)});
}

TEST(KeyDecoder, OverlongGarbageIsDroppedWithoutWaiting) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b[" + std::string(40, '1')).empty());
  EXPECT_EQ(decoder.Feed("~a"), (std::vector<Text>{"~", "a"}));
}

TEST(KeyDecoder, Latin1InputWhenTheLocaleIsNotUtf8) {
  KeyDecoder decoder(false);
  // A C1 control is no character: dropped; a letter code page 437 lacks is refused.
  EXPECT_EQ(decoder.Feed("\xe9\x80z\xc3"), (std::vector<Text>{"\x82", "z", kRefusedCharacter}));
}

TEST(KeyDecoder, EscapeDelayFromTheEnvironment) {
  const struct {
    const char* value;
    int ms;
  } cases[] = {{nullptr, 25}, {"", 25}, {"100", 100}, {"0", 0}, {"abc", 25}, {"-5", 25}, {"12x", 25}};
  for (const auto& c : cases) {
    if (c.value) setenv("ESCDELAY", c.value, 1); else unsetenv("ESCDELAY");
    EXPECT_EQ(EscapeDelayMs(), c.ms) << (c.value ? c.value : "unset");
  }
  unsetenv("ESCDELAY");
}

}  // namespace
}  // namespace yarchrn
