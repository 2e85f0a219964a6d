// The byte-string operations and their fatal arguments.
#include "platform/codes/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/run/fatal.h"

namespace yarchrn {
namespace {

using namespace std::string_literals;

TEST(TextTest, TrimBlanksRemovesOnlyCharacter32) {
  struct Case {
    Text in, out;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"    ", ""},
      {"  ab c  ", "ab c"},
      {"ab\t", "ab\t"},
      {"\tab ", "\tab"},
      {"ab\0"s, "ab\0"s},
      {" ab\0 "s, "ab\0"s},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimBlanks(c.in), c.out) << c.in;
}

TEST(TextTest, UpperCaseChangesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCase("abz AZ 09 -c\x81\xA4\xE1"), "ABZ AZ 09 -C\x81\xA4\xE1");
  EXPECT_EQ(UpperCase("`{@["), "`{@[");
}

TEST(TextTest, PartsAndSearch) {
  EXPECT_EQ(LeftPart("abcdef", 0), "");
  EXPECT_EQ(LeftPart("abcdef", 3), "abc");
  EXPECT_EQ(LeftPart("abc", 99), "abc");
  EXPECT_EQ(MidPart("abcdef", 1), "abcdef");
  EXPECT_EQ(MidPart("abcdef", 3), "cdef");
  EXPECT_EQ(MidPart("abcdef", 6), "f");
  EXPECT_EQ(MidPart("abcdef", 7), "");
  EXPECT_EQ(MidPart("abcdef", 2, 3), "bcd");
  EXPECT_EQ(MidPart("abcdef", 5, 10), "ef");
  EXPECT_EQ(MidPart("abcdef", 2, 0), "");
  EXPECT_EQ(MidPart("abc", 9, 2), "");
  EXPECT_EQ(FindText("abcabc", "ca"), 3);
  EXPECT_EQ(FindText("abcabc", "abc"), 1);
  EXPECT_EQ(FindText("abcabc", "ABC"), 0);
  EXPECT_EQ(FindText("", "a"), 0);
  EXPECT_EQ(FindText("", ""), 0);
  EXPECT_EQ(FindText("abc", "abcd"), 0);
  EXPECT_TRUE(SameText("ab\0c"s, "ab\0c"s));
  EXPECT_FALSE(SameText("abc", "ABC"));
  EXPECT_FALSE(SameText("ab", "ab "));
  EXPECT_EQ(TextLength("a\0b"s), 3);
}

TEST(TextTest, MakingCharacters) {
  EXPECT_EQ(Blanks(0), "");
  EXPECT_EQ(Blanks(3), "   ");
  EXPECT_EQ(RepeatChar(3, 196), "\xC4\xC4\xC4");
  EXPECT_EQ(RepeatChar(2, 256 + 65), "AA");  // only the low 8 bits count
  EXPECT_EQ(RepeatChar(2, "xyz"), "xx");
  EXPECT_EQ(RepeatChar(0, "x"), "");
  EXPECT_EQ(CharOf(0), "\0"s);
  EXPECT_EQ(CharOf(255), "\xFF");
}

TEST(TextTest, NumberOf) {
  struct Case {
    Text in;
    double value;
  };
  const std::vector<Case> cases = {
      {"12", 12},
      {"", 0},
      {"x12", 0},
      {" \t\n 7", 7},
      {"\r7", 0},  // only blanks, tabs and LF are skipped
      {"-3.25abc", -3.25},
      {"+4", 4},
      {"12 3", 12},
      {".5", 0.5},
      {"5.", 5},
      {"-", 0},
      {".", 0},
      {"1.2.3", 1.2},
      {"&H1F", 31},
      {"&hff", 255},
      {"&O17", 15},
      {"&o78", 7},
      {"&H", 0},
      {"&X1", 0},
      {"007", 7},
      {"2147483648", 2147483648.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NumberOf(c.in), c.value) << c.in;
  EXPECT_GT(NumberOf(std::string(400, '9')), 1e300);
}

TEST(TextTest, RoundHalfEven) {
  struct Case {
    double in;
    long out;
  };
  const std::vector<Case> cases = {{12.5, 12}, {13.5, 14}, {-12.5, -12}, {-13.5, -14}, {0.5, 0},
                                   {1.5, 2},   {2.4999, 2}, {2.5001, 3}, {-0.4, 0},    {7, 7}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(TextTest, OutOfRangeArgumentsAreFatal) {
  struct Case {
    const char* where;
    std::function<void()> call;
  };
  const std::vector<Case> cases = {
      {"LeftPart", [] { LeftPart("abc", -1); }},
      {"MidPart", [] { MidPart("abc", 0); }},
      {"MidPart", [] { MidPart("abc", 0, 1); }},
      {"MidPart", [] { MidPart("abc", 1, -1); }},
      {"Blanks", [] { Blanks(-1); }},
      {"RepeatChar", [] { RepeatChar(2, ""); }},
      {"RepeatChar", [] { RepeatChar(-1, 65); }},
      {"CharOf", [] { CharOf(256); }},
      {"CharOf", [] { CharOf(-1); }},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.where << " returned";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.Message(), "Illegal function call");
      EXPECT_EQ(error.Where(), c.where);
    }
  }
}

TEST(TextTest, EndRunCarriesItsStatus) {
  try {
    EndRun(3);
    FAIL();
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.status, 3);
  }
}

}  // namespace
}  // namespace yarchrn
