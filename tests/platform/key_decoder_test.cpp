// The key decoder: bytes as terminals send them, to PC keys.
#include "platform/terminal/key_decoder.h"
#include "support/scripted_keyboard.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace yarchrn {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"letter", "a", Chars("a")},
      {"digits and blank", "1 2", Chars("1 2")},
      {"Enter as CR", "\r", Chars("\r")},
      {"Enter as LF (redirected keys)", "\n", Chars("\r")},
      {"CR LF is one Enter", "\r\n", Chars("\r")},
      {"two LF are two Enters", "\n\n", Chars("\r\r")},
      {"Backspace as DEL", "\x7f", Chars("\x08")},
      {"Backspace as BS", "\x08", Chars("\x08")},
      {"Tab", "\t", Chars("\t")},
      {"Ctrl+A and Ctrl+Z", "\x01\x1a", Chars("\x01\x1a")},
      {"Ctrl+C is a key", "\x03", Chars("\x03")},
      {"Ctrl+@", std::string(1, '\0'), {Key::Extended(kCtrlAt)}},
      {"Up Down Right Left (CSI)",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {Key::Extended(kUp), Key::Extended(kDown), Key::Extended(kRight), Key::Extended(kLeft)}},
      {"Up Down Right Left (SS3)",
       "\x1bOA\x1bOB\x1bOC\x1bOD",
       {Key::Extended(kUp), Key::Extended(kDown), Key::Extended(kRight), Key::Extended(kLeft)}},
      {"Ctrl+Up has a modifier", "\x1b[1;5A", {Key::Extended(kUp)}},
      {"Shift+Right", "\x1b[1;2C", {Key::Extended(kRight)}},
      {"rxvt shifted and ctrl arrows", "\x1b[a\x1bOd", {Key::Extended(kUp), Key::Extended(kLeft)}},
      {"Home in every form",
       "\x1b[H\x1b[1~\x1b[7~\x1bOH",
       {Key::Extended(kHome), Key::Extended(kHome), Key::Extended(kHome), Key::Extended(kHome)}},
      {"End in every form",
       "\x1b[F\x1b[4~\x1b[8~\x1bOF",
       {Key::Extended(kEnd), Key::Extended(kEnd), Key::Extended(kEnd), Key::Extended(kEnd)}},
      {"Insert Delete", "\x1b[2~\x1b[3~", {Key::Extended(kInsert), Key::Extended(kDelete)}},
      {"Page Up Page Down", "\x1b[5~\x1b[6~", {Key::Extended(kPageUp), Key::Extended(kPageDown)}},
      {"Ctrl+Delete", "\x1b[3;5~", {Key::Extended(kDelete)}},
      {"rxvt Shift+Delete and Ctrl+Home", "\x1b[3$\x1b[7^", {Key::Extended(kDelete), Key::Extended(kHome)}},
      {"F1-F4 as SS3",
       "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {Key::Extended(kF1), Key::Extended(kF2), Key::Extended(kF3), Key::Extended(kF4)}},
      {"F1-F4 as CSI n ~",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
       {Key::Extended(kF1), Key::Extended(kF2), Key::Extended(kF3), Key::Extended(kF4)}},
      {"F1-F5 Linux console",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {Key::Extended(kF1), Key::Extended(kF2), Key::Extended(kF3), Key::Extended(kF4), Key::Extended(kF5)}},
      {"Shift+F1 xterm", "\x1b[1;2P", {Key::Extended(kF1)}},
      {"F5-F12",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {Key::Extended(kF5), Key::Extended(kF6), Key::Extended(kF7), Key::Extended(kF8), Key::Extended(kF9), Key::Extended(kF10),
        Key::Extended(kF11), Key::Extended(kF12)}},
      {"Shift+Tab", "\x1b[Z", {Key::Extended(kShiftTab)}},
      {"keypad application mode", "\x1bOp\x1bOy\x1bOM\x1bOk", Chars("09\r+")},
      {"unknown CSI swallowed", "\x1b[99~x", Chars("x")},
      {"unknown final swallowed", "\x1b[5;3qx", Chars("x")},
      {"private reply swallowed", "\x1b[?1;2cx", Chars("x")},
      {"mouse SGR report swallowed", "\x1b[<0;10;5Mx", Chars("x")},
      {"intermediate byte swallowed", "\x1b[1 qx", Chars("x")},
      {"sequence broken by a control byte", "\x1b[1\r", Chars("\r")},
      {"sequence broken by Esc", "\x1b[1\x1b[A", {Key::Extended(kUp)}},
      {"Linux console unknown", "\x1b[[Zx", Chars("x")},
      {"Alt+x is Esc then x", "\x1bx", Chars("\x1bx")},
      {"Esc Esc", "\x1b\x1b[A", {Char('\x1b'), Key::Extended(kUp)}},
      {"UTF-8 e acute", "\xc3\xa9", Chars("\x82")},
      {"UTF-8 box corner", "\xe2\x94\x8c", Chars("\xda")},
      {"UTF-8 pound sign", "\xc2\xa3", Chars("\x9c")},
      {"UTF-8 no glyph refused", "\xe2\x82\xac" "a", {kRefusedCharacter, Char('a')}},
      {"UTF-8 em dash refused", "\xe2\x80\x94", {kRefusedCharacter}},
      {"UTF-8 four bytes refused", "\xf0\x9f\x98\x80" "a", {kRefusedCharacter, Char('a')}},
      {"UTF-8 stray continuation dropped", "\x80" "a", Chars("a")},
      {"UTF-8 broken dropped", "\xc3" "a", Chars("a")},
      {"UTF-8 smiley is its glyph", "\xe2\x98\xba", Chars("\x01")},
      {"UTF-8 bullet would beep: refused", "\xe2\x80\xa2", {kRefusedCharacter}},
      {"UTF-8 house would be DEL: refused", "\xe2\x8c\x82", {kRefusedCharacter}},
      {"UTF-8 left arrow would be Esc: refused", "\xe2\x86\x90", {kRefusedCharacter}},
      // Callers' terminals act on the bytes of these glyphs: answerback,
      // character set switches, flow control, cancel.
      {"UTF-8 club, notes, sun, pointer, double bang, up arrow: refused",
       "\xe2\x99\xa3\xe2\x99\xab\xe2\x98\xbc\xe2\x97\x84\xe2\x80\xbc\xe2\x86\x91",
       std::vector<Key>(6, kRefusedCharacter)},
      {"UTF-8 heart and sign of a paragraph stay", "\xe2\x99\xa5\xc2\xb6", Chars("\x03\x14")},
  };
  return cases;
}

std::vector<Key> FeedAll(KeyDecoder& decoder, const std::string& bytes) {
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
      {"Ctrl+J", "\n", Chars("\n")},
      {"Enter then Ctrl+J", "\r\n", Chars("\r\n")},
      {"Ctrl+J between letters", "a\nb", Chars("a\nb")},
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
            (std::vector<Key>{Char('H'), Char('i'), Char('\r'), Char('t'), Char('h'), Char('e'), Char('r'), Char('e'), Key::Extended(kUp)}));
  EXPECT_EQ(decoder.Feed("\n\r"), (Chars("\n\r")));
  // A sequence cut at the end of the type-ahead completes from the raw bytes.
  EXPECT_EQ(decoder.FeedTypeAhead("\x1b["), std::vector<Key>{});
  EXPECT_EQ(decoder.Feed("B\n"), (std::vector<Key>{Key::Extended(kDown), Char('\n')}));
}

TEST(KeyDecoder, SplitAnywhereDecodesTheSame) {
  for (const Case& c : Cases()) {
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder;
      std::vector<Key> keys = decoder.Feed(c.bytes.substr(0, cut));
      for (const Key& k : decoder.Feed(c.bytes.substr(cut))) keys.push_back(k);
      EXPECT_EQ(keys, c.keys) << c.name << " cut at " << cut;
    }
  }
}

TEST(KeyDecoder, ByteByByteDecodesTheSame) {
  for (const Case& c : Cases()) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (char b : c.bytes) {
      for (const Key& k : decoder.Feed(std::string(1, b))) keys.push_back(k);
    }
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

TEST(KeyDecoder, HoldsBackWhatMoreInputCouldComplete) {
  struct Held {
    std::string bytes;
    std::vector<Key> onExpiry;
  };
  const std::vector<Held> cases = {
      {"\x1b", Chars("\x1b")},
      {"\x1b[", Chars("\x1b[")},
      {"\x1bO", Chars("\x1bO")},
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
    EXPECT_EQ(decoder.Feed("a"), Chars("a"));  // nothing left over
  }
}

TEST(KeyDecoder, KeysBeforeAPendingEscAreGivenAtOnce) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.Feed("ab\x1b"), (Chars("ab")));
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Feed("[B"), std::vector<Key>{Key::Extended(kDown)});
}

TEST(KeyDecoder, OverlongGarbageIsDroppedWithoutWaiting) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b[" + std::string(40, '1')).empty());
  EXPECT_EQ(decoder.Feed("~a"), (Chars("~a")));
}

// A terminal whose locale names no UTF-8 is taken as ASCII: each byte beyond
// it is refused, whatever character the terminal meant by it (UTF-8 bytes
// included), since the screen could not show what it stored.
TEST(KeyDecoder, BytesBeyondAsciiAreRefusedWhenTheLocaleIsNotUtf8) {
  KeyDecoder decoder(false);
  EXPECT_EQ(decoder.Feed("\xe9\x80z\xc3\xa0\x1b[A"),
            (std::vector<Key>{kRefusedCharacter, kRefusedCharacter, Char('z'), kRefusedCharacter, kRefusedCharacter,
                               Key::Extended(kUp)}));
  // The control characters that store a glyph (Ctrl+A a smiling face, which
  // such a terminal shows as "?") are refused; those that act as keys pass.
  EXPECT_EQ(decoder.Feed("\x01\x0e\x19\x03\x08\x09\x0c\x0d"),
            (std::vector<Key>{kRefusedCharacter, kRefusedCharacter, kRefusedCharacter, Char('\x03'), kKeyBackspace,
                               kKeyTab, kKeyRedraw, kKeyEnter}));
  EXPECT_EQ(KeyDecoder(true).Feed("\x01\x0e"), (Chars("\x01\x0e")));
}

// A paste between the brackets a terminal sends once asked (ESC [ ? 2004 h).
// Keys compare equal typed or pasted, so the cases compare the marks too.
using namespace std::string_literals;

struct PasteCase {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;  // as Pasted() marks them
};

Key P(char c) { return Key::Pasted(Char(c)); }
const Key kPastedRefusal = Key::Pasted(kRefusedCharacter);

std::vector<std::pair<Key, bool>> Marked(const std::vector<Key>& keys) {
  std::vector<std::pair<Key, bool>> marked;
  for (const Key& key : keys) marked.emplace_back(key, key.IsPasted());
  return marked;
}

const std::vector<PasteCase>& PasteCases() {
  static const std::vector<PasteCase> cases = {
      {"text between the brackets is pasted, after them typed", "\x1b[200~ab\x1b[201~c", {P('a'), P('b'), Char('c')}},
      {"an empty paste", "\x1b[200~\x1b[201~x", {Char('x')}},
      {"CR, LF and CR LF are each one Enter", "\x1b[200~a\rb\nc\r\nd\n\n\x1b[201~",
       {P('a'), P('\r'), P('b'), P('\r'), P('c'), P('\r'), P('d'), P('\r'), P('\r')}},
      {"Tab and Backspace as typed, DEL refused", "\x1b[200~\t\x08\x7f\x1b[201~", {P('\t'), P('\x08'), kPastedRefusal}},
      {"Esc A and Esc S: the Esc refused, the letters text", "\x1b[200~x\x1b" "A\x1bS\x1b[201~",
       {P('x'), kPastedRefusal, P('A'), kPastedRefusal, P('S')}},
      {"an arrow's sequence is refused Esc and text", "\x1b[200~\x1b[A\x1b[201~", {kPastedRefusal, P('['), P('A')}},
      {"a run of refused bytes is one refusal", "\x1b[200~\x1b\x7f\x0c\x05\x1a\0\x1b[201~"s,
       {kPastedRefusal}},
      {"refusals apart are two", "\x1b[200~\x1b\x1bx\x1b\x1b[201~", {kPastedRefusal, P('x'), kPastedRefusal}},
      {"glyphs of Ctrl+A and Ctrl+C stay", "\x1b[200~\x01\x03\x1b[201~", {P('\x01'), P('\x03')}},
      {"UTF-8 as typed", "\x1b[200~\xc3\xa9\xe2\x82\xac\x1b[201~", {P('\x82'), kPastedRefusal}},
      {"an end bracket outside a paste is swallowed", "\x1b[201~a", {Char('a')}},
      {"a start bracket inside a paste is text", "\x1b[200~\x1b[200~\x1b[201~", {kPastedRefusal, P('['), P('2'), P('0'),
                                                                               P('0'), P('~')}},
  };
  return cases;
}

TEST(KeyDecoder, BracketedPasteIsTextHoweverItIsSplit) {
  for (const PasteCase& c : PasteCases()) {
    const std::string& bytes = c.bytes;
    // As a terminal in raw mode reads it, where a typed line feed is Ctrl+J.
    KeyDecoder whole(true, false);
    EXPECT_EQ(Marked(whole.Feed(bytes)), Marked(c.keys)) << c.name;
    EXPECT_FALSE(whole.Pending()) << c.name;
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
      KeyDecoder decoder(true, false);
      std::vector<Key> keys = decoder.Feed(bytes.substr(0, cut));
      for (const Key& k : decoder.Feed(bytes.substr(cut))) keys.push_back(k);
      EXPECT_EQ(Marked(keys), Marked(c.keys)) << c.name << " cut at " << cut;
    }
    KeyDecoder byByte(true, false);
    std::vector<Key> keys;
    for (char b : bytes) {
      for (const Key& k : byByte.Feed(std::string(1, b))) keys.push_back(k);
    }
    EXPECT_EQ(Marked(keys), Marked(c.keys)) << c.name << " byte by byte";
  }
  EXPECT_EQ(Marked(KeyDecoder(false, false).Feed("\x1b[200~\xe9\xc3z\x1b[201~")), Marked({kPastedRefusal, P('z')}))
      << "not UTF-8: bytes beyond ASCII refused";
}

// The end bracket never comes: the paste goes on while input keeps coming;
// when it stops with a start of the bracket held (a lone Esc among them),
// that is refused and the paste is over, so the next Esc is the Esc key.
TEST(KeyDecoder, AnUnterminatedPaste) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Key> keys, onExpiry;
  } cases[] = {
      {"no bracket held", "\x1b[200~ab", {P('a'), P('b')}, {}},
      {"a lone Esc held", "\x1b[200~a\x1b", {P('a')}, {kPastedRefusal}},
      {"part of the end bracket held", "\x1b[200~a\x1b[20", {P('a')}, {kPastedRefusal}},
      {"after a refusal, one refusal", "\x1b[200~\x7f\x1b", {kPastedRefusal}, {}},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder(true, false);
    EXPECT_EQ(Marked(decoder.Feed(c.bytes)), Marked(c.keys)) << c.name;
    EXPECT_EQ(Marked(decoder.Expire()), Marked(c.onExpiry)) << c.name;
    EXPECT_FALSE(decoder.Pending()) << c.name;
    const bool over = c.bytes.back() != 'b';
    EXPECT_EQ(Marked(decoder.Feed("c")), Marked({over ? Char('c') : P('c')})) << c.name;
  }
  KeyDecoder decoder(true, false);
  decoder.Feed("\x1b[200~a\x1b");
  decoder.Expire();
  decoder.Feed("\x1b");
  EXPECT_EQ(Marked(decoder.Expire()), Marked({kKeyEsc})) << "the paste is over";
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
