// Code page 437 glyphs: Unicode, UTF-8, the ASCII fallback and the way back.
#include "platform/codes/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace yarchrn {
namespace {

TEST(Cp437, GlyphsOfChosenCodes) {
  const struct {
    uint8_t code;
    char32_t unicode;
  } cases[] = {
      {0, U' '},      {1, U'\u263A'}, {7, U'\u2022'}, {10, U'\u25D9'}, {13, U'\u266A'}, {26, U'\u2192'},
      {27, U'\u2190'}, {31, U'\u25BC'}, {32, U' '},   {65, U'A'},      {126, U'~'},     {127, U'\u2302'},
      {128, U'\u00C7'}, {130, U'\u00E9'}, {158, U'\u20A7'}, {176, U'\u2591'}, {179, U'\u2502'},
      {196, U'\u2500'}, {201, U'\u2554'}, {205, U'\u2550'}, {218, U'\u250C'}, {219, U'\u2588'},
      {224, U'\u03B1'}, {227, U'\u03C0'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.unicode) << int(c.code);
}

TEST(Cp437, EveryCodeAboveZeroHasItsOwnGlyph) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    EXPECT_TRUE(seen.insert(Cp437ToUnicode(static_cast<uint8_t>(code))).second) << code;
  }
}

TEST(Cp437, Utf8Encoding) {
  EXPECT_EQ(Cp437ToUtf8('A'), "A");
  EXPECT_EQ(Cp437ToUtf8(130), "\xc3\xa9");
  EXPECT_EQ(Cp437ToUtf8(201), "\xe2\x95\x94");
  EXPECT_EQ(Cp437ToUtf8(0), " ");
  EXPECT_EQ(Utf8Of(U'\U0001F600'), "\xf0\x9f\x98\x80");
  EXPECT_EQ(TextToUtf8(std::string("a\xc9\xcd\x01", 4)), "a\xe2\x95\x94\xe2\x95\x90\xe2\x98\xba");
  EXPECT_EQ(TextToUtf8(""), "");
}

TEST(Cp437, AsciiFallback) {
  const struct {
    uint8_t code;
    char ascii;
  } cases[] = {
      {'A', 'A'}, {' ', ' '}, {0, ' '},   {1, '?'},   {127, '?'}, {130, '?'}, {176, '?'}, {219, '?'},
      {179, '|'}, {186, '|'}, {196, '-'}, {205, '-'}, {201, '+'}, {218, '+'}, {197, '+'}, {206, '+'},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437ToAscii(c.code), c.ascii) << int(c.code);
  for (int code = 1; code < 256; ++code) {
    char a = Cp437ToAscii(static_cast<uint8_t>(code));
    EXPECT_TRUE(a >= 32 && a < 127) << code;
  }
}

TEST(Cp437, BackFromUnicodeForEveryGlyphThatIsShown) {
  for (int code = 1; code < 256; ++code) {
    const auto byte = static_cast<uint8_t>(code);
    if (code >= 32 && code < 127) continue;  // ASCII is taken as itself
    const std::optional<uint8_t> expected = IsActingCode(byte) ? std::nullopt : std::optional<uint8_t>(byte);
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(byte)), expected) << code;
  }
  EXPECT_EQ(UnicodeToCp437(U'A'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\u263A'), 1);  // a glyph code 1 shows, not acted on
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);
  // The glyphs of the codes a screen or the join acts on.
  for (char32_t acting : {U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'→', U'←', U'∟', U'↔', U'▲', U'▼', U'⌂'}) {
    EXPECT_EQ(UnicodeToCp437(acting), std::nullopt) << static_cast<long>(acting);
  }
}

}  // namespace
}  // namespace yarchrn
