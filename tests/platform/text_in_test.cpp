// What a sysop's text file may hold: the UTF-8 guess, the conversion to code
// page 437, and the visible width of text with display codes and tabs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/codes/cp437.h"
#include "platform/codes/display_codes.h"

namespace yarchrn {
namespace {

bool Guess(const std::string& bytes, size_t pieceSize = 0) {
  Utf8Guess guess;
  if (pieceSize == 0) {
    guess.Feed(bytes);
  } else {
    for (size_t at = 0; at < bytes.size(); at += pieceSize) guess.Feed(std::string_view(bytes).substr(at, pieceSize));
  }
  return guess.Utf8();
}

// Code page 437 art of the kinds boards carry: frames, shading, blocks.
std::string Cp437Art() {
  std::string art;
  art += "\xC9" + std::string(30, '\xCD') + "\xBB\r\n";
  art += "\xBA \xB0\xB1\xB2\xDB Harbour Lights \xDB\xB2\xB1\xB0 \xBA\r\n";
  art += "\xC8" + std::string(30, '\xCD') + "\xBC\r\n";
  art += "\xDA\xC4\xC4\xBF \xDC\xDC\xDF\xDF \xDE\xDD caf\x82 \x9C" "5\r\n";
  return art;
}

TEST(Utf8Guess, TellsUtf8FromCodePage437) {
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"ASCII alone", "Line one.\nLine two.\n", false},
      {"accented letters", "Caf\xC3\xA9 M\xC3\xBCller\n", true},
      {"box lines", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n", true},
      {"only characters code page 437 lacks, of three bytes", "Let\xE2\x80\x99s meet \xE2\x80\x94 Bob\n", true},
      {"an emoji", "Hi \xF0\x9F\x98\x80\n", true},
      {"byte-order mark and ASCII", "\xEF\xBB\xBFplain\r\n", true},
      {"byte-order mark, then bytes that are not UTF-8", "\xEF\xBB\xBF\xC4\xC4", true},
      {"code page 437 box art", Cp437Art(), false},
      {"code page 437 accented text", "caf\x82 \x94l\x82gant\r\n", false},
      {"line and corner: valid UTF-8, a letter of two bytes code page 437 lacks", "\xC4\xBF", false},
      {"block and shade", "\xDB\xB0\r\n", false},
      {"double line and corner", "\xCD\xBB \xC8\xBC", false},
      {"a character cut off by the end", "caf\xC3", false},
      {"overlong form", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Guess(c.bytes), c.utf8) << c.name;
    for (size_t piece : {1u, 2u, 3u}) EXPECT_EQ(Guess(c.bytes, piece), c.utf8) << c.name << " in pieces of " << piece;
  }
}

TEST(Utf8ToCp437, ConvertsAndCountsWhatCodePage437CannotShow) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string cp437;
    long replaced;
  };
  const Case cases[] = {
      {"ASCII and its controls as they stand", "a\tb\x07", "a\tb\x07", 0},
      {"letters", "Caf\xC3\xA9 M\xC3\xBCller \xC2\xA3", "Caf\x82 M\x81ller \x9C", 0},
      {"box and shade", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\xE2\x96\x91", "\xDA\xC4\xBF\xB0", 0},
      {"smiley and section sign: glyphs of low codes", "\xE2\x98\xBA\xC2\xA7", "\x01\x15", 0},
      {"em dash and euro lacking", "a\xE2\x80\x94" "b\xE2\x82\xAC", "a?b?", 2},
      {"bullet would beep, house would be DEL", "\xE2\x80\xA2\xE2\x8C\x82", "??", 2},
      {"arrows would move the cursor or end the block", "\xE2\x86\x92\xE2\x86\x90\xE2\x96\xB2\xE2\x88\x9F", "????", 4},
      {"bytes that are not UTF-8, each", "a\xC4\xC4z", "a??z", 2},
      {"emoji is one character", "\xF0\x9F\x98\x80!", "?!", 1},
  };
  for (const Case& c : cases) {
    long replaced = 0;
    EXPECT_EQ(Utf8ToCp437(c.utf8, &replaced), c.cp437) << c.name;
    EXPECT_EQ(replaced, c.replaced) << c.name;
  }
}

TEST(ToCp437, LatinOneAndWindowsWesternTakeTheirOwnCharacters) {
  const struct {
    const char* name;
    TextEncoding encoding;
    std::string bytes;
    std::string cp437;
    long replaced;
  } cases[] = {
      {"latin1 letters", TextEncoding::Latin1, "Caf\xE9 \xFC\xF1 \xA3", "Caf\x82 \x81\xA4 \x9C", 0},
      {"latin1 lacks the C1 range", TextEncoding::Latin1, "a\x80\x93z", "a??z", 2},
      {"cp1252 letters as latin1", TextEncoding::Cp1252, "Caf\xE9", "Caf\x82", 0},
      {"cp1252 quotes, dash, euro, bullet", TextEncoding::Cp1252, "\x93q\x94 \x97 \x80 \x95", "?q? ? ? ?", 5},
      {"cp1252 florin and a hole", TextEncoding::Cp1252, "\x83\x81", "\x9F?", 1},
      {"cp437 as it stands", TextEncoding::Cp437, "\xE9\x80", "\xE9\x80", 0},
  };
  for (const auto& c : cases) {
    long replaced = 0;
    EXPECT_EQ(ToCp437(c.bytes, c.encoding, &replaced), c.cp437) << c.name;
    EXPECT_EQ(replaced, c.replaced) << c.name;
  }
}

TEST(TakeUtf16, BothOrdersSurrogatesAndCutsAcrossPieces) {
  const struct {
    const char* name;
    ByteOrder order;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"little", ByteOrder::Little, std::string("H\0i\0\xE9\0", 6), "Hi\xC3\xA9"},
      {"big", ByteOrder::Big, std::string("\0H\0i\x25\x00", 6), "Hi\xE2\x94\x80"},
      {"pair", ByteOrder::Little, std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},
      {"lone low", ByteOrder::Little, std::string("\x00\xDCx\0", 4), "\xEF\xBF\xBDx"},
      {"high without low", ByteOrder::Little, std::string("\x3D\xD8x\0", 4), "\xEF\xBF\xBDx"},
      {"odd byte at the end", ByteOrder::Little, std::string("x\0y", 3), "x\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    std::string whole = c.bytes;
    EXPECT_EQ(TakeUtf16(whole, c.order, true), c.utf8) << c.name;
    EXPECT_TRUE(whole.empty()) << c.name;
    // A byte at a time: what is held back comes out with the next bytes.
    std::string held, out;
    for (char byte : c.bytes) {
      held += byte;
      out += TakeUtf16(held, c.order, false);
    }
    out += TakeUtf16(held, c.order, true);
    EXPECT_EQ(out, c.utf8) << c.name << " a byte at a time";
  }
}

TEST(Utf8ToCp437, ACharacterCutOffAtTheEndIsLeftOut) {
  EXPECT_EQ(WholeUtf8Length("ab"), 2u);
  EXPECT_EQ(WholeUtf8Length("a\xC3\xA9"), 3u);
  EXPECT_EQ(WholeUtf8Length("a\xC3"), 1u);
  EXPECT_EQ(WholeUtf8Length("a\xF0\x9F\x98"), 1u);
  EXPECT_EQ(WholeUtf8Length("a\xF0\x9F\x98\x80"), 5u);
  EXPECT_EQ(WholeUtf8Length("a\x80\x80"), 3u);  // not UTF-8: left as it is
  EXPECT_EQ(WholeUtf8Length(""), 0u);
}

TEST(TextChoice, FromTheEnvironment) {
  const struct {
    const char* value;
    std::optional<TextEncoding> choice;
  } cases[] = {{nullptr, std::nullopt},
               {"cp437", TextEncoding::Cp437},
               {"CP437", TextEncoding::Cp437},
               {"utf-8", TextEncoding::Utf8},
               {"UTF8", TextEncoding::Utf8},
               {"latin1", TextEncoding::Latin1},
               {"ISO-8859-1", TextEncoding::Latin1},
               {"cp1252", TextEncoding::Cp1252},
               {"Windows-1252", TextEncoding::Cp1252},
               {"latin9", std::nullopt},
               {"", std::nullopt}};
  for (const auto& c : cases) {
    if (c.value) {
      setenv("YARCHRN_TEXT", c.value, 1);
    } else {
      unsetenv("YARCHRN_TEXT");
    }
    EXPECT_EQ(TextChoiceFromEnvironment(), c.choice) << (c.value ? c.value : "unset");
  }
  unsetenv("YARCHRN_TEXT");
}

TEST(VisibleText, DisplayCodesTakeNoColumn) {
  struct Case {
    const char* text;
    long width;
  };
  const Case cases[] = {
      {"", 0},         {"plain", 5},        {"@X0Cred@X0F", 3},  {"@x0c", 4},  {"@X0c@Xe4", 0},
      {"@CLS@@MORE@", 0}, {"@MORE", 5},     {"@X0", 3},          {"@@X1Fa", 2}, {"@USER@", 6},
      {"a@X1@X2Fb", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(VisibleWidth(c.text, std::nullopt), c.width) << c.text;
}

TEST(VisibleText, MacrosTakeTheColumnsTheCallerSees) {
  const struct {
    const char* text;
    StartColumn start;
    long width;
  } cases[] = {
      {"@BEEP@@XON@@DELAY:5@", 6, 0},  {"@FIRST:12@", 6, 12},       {"@FIRST:12R@!", 6, 13},
      {"@POS:40@", 6, 34},             {"ab@POS:40@", 3, 37},       {"abcdef@POS:4@", 1, 6},
      {"@POS:40@", std::nullopt, 8},   {"@USER@", 6, 6},            {"@DELAY@@BEEP:2@", 6, 15},
      {"@POS:40@@POS:45@x", 6, 40},
  };
  for (const auto& c : cases) EXPECT_EQ(VisibleWidth(c.text, c.start), c.width) << c.text;
  EXPECT_TRUE(HoldsUnsizedMacro("a @USER@ b"));
  EXPECT_FALSE(HoldsUnsizedMacro("a @USER:5@ @POS:3@ @NOSUCH@ b"));
}

TEST(VisibleText, TheCutNeverSplitsACode) {
  struct Case {
    const char* text;
    long width;
    const char* cut;
  };
  const Case cases[] = {
      {"abcdef", 3, "abc"},
      {"ab@X0Fcd", 2, "ab@X0F"},  // a code right after the last column stays
      {"a@X0Fbcd", 2, "a@X0Fb"},
      {"abc@X0F", 2, "ab"},
      {"@X0F@X1Eab", 0, "@X0F@X1E"},
      {"ab@X0", 3, "ab@"},  // not a code: three columns
      {"ab@MORE@cd", 3, "ab@MORE@c"},
      {"ab@FIRST:5@cd", 6, "ab"},  // a width past the cut goes whole
  };
  for (const Case& c : cases) EXPECT_EQ(LeftVisible(c.text, c.width, std::nullopt), c.cut) << c.text << " at " << c.width;
}

TEST(VisibleText, TabsGoToTheNextMultipleOfEightVisibleColumns) {
  struct Case {
    const char* text;
    const char* expanded;
  };
  const Case cases[] = {
      {"\tx", "        x"},
      {"abc\tx", "abc     x"},
      {"abcdefg\tx", "abcdefg x"},
      {"abcdefgh\tx", "abcdefgh        x"},
      {"\t\tx", "                x"},
      {"@X0Cab\tx", "@X0Cab      x"},
      {"Name\t@X0EPrice\tQty", "Name    @X0EPrice   Qty"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandTabs(c.text, std::nullopt), c.expanded) << c.text;
}

}  // namespace
}  // namespace yarchrn
