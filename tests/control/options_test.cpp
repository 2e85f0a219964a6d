// The command line: the five words, the option scans, the -T value and
// the command tail.
#include "control/options.h"

#include <gtest/gtest.h>

#include "platform/command_tail.h"

namespace yarchrn {
namespace {

std::array<Text, 6> Split(const Text& tail) {
  std::array<Text, 6> words;
  SplitCommandLine(tail, words);
  return words;
}

TEST(SplitCommandLine, BlanksAndTabsSeparateAndOnlyFiveWordsAreKept) {
  struct Case {
    Text tail;
    std::array<Text, 6> words;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"-CA", {"", "-CA"}},
      {"  -CA  -FB\t\t-NC  ", {"", "-CA", "-FB", "-NC"}},
      {"\t-CA", {"", "-CA"}},
      {"A B C D E -CF", {"", "A", "B", "C", "D", "E"}},
      {"A  B\tC D E F G", {"", "A", "B", "C", "D", "E"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.tail), c.words) << c.tail;
}

TEST(ScanOption, TheFirstMatchOfTheFirstFiveWordsWins) {
  struct Case {
    Text tail;
    Text option;
    std::optional<Text> value;
  };
  const Case cases[] = {
      {"-CONE.CFG -CTWO.CFG", "-C", "ONE.CFG"},
      {"-CONFIG.DAT", "-C", "ONFIG.DAT"},
      {"-C", "-C", ""},
      {"-FMY-CFG.TXT", "-C", std::nullopt},
      {"A B C D E -CX", "-C", std::nullopt},
      {"-CA -FNEWS.TXT", "-F", "NEWS.TXT"},
      {"-CA", "-F", std::nullopt},
      {"-N -NX", "-N", ""},
      {"-cfoo", "-C", "foo"},  // matched by the upper-cased first two characters
  };
  for (const Case& c : cases) EXPECT_EQ(ScanOption(Split(c.tail), c.option), c.value) << c.tail;
}

TEST(TimeFormatOf, RoundsHalfToEvenAndFallsBackOutsideSixteenBits) {
  struct Case {
    Text value;
    int16_t format;
  };
  const Case cases[] = {{"12", 12},      {"", 0},         {"X", 0},         {"12.5", 12},
                        {"13.5", 14},    {"24", 24},      {"-5", -5},       {"32767", 32767},
                        {"-32768", -32768}, {"32768", 24}, {"-32769", 24},    {"99999999999", 24},
                        {"&H10", 16}};
  for (const Case& c : cases) EXPECT_EQ(TimeFormatOf(c.value), c.format) << c.value;
}

TEST(CommandTail, JoinsTheArgumentsUpperCased) {
  const char* argv[] = {"yarchrn", "   -cFoo.cfg", "", "-t12", "", ""};
  // Typed: three blanks, -cFoo.cfg, two blanks, -t12, two blanks.
  EXPECT_EQ(CommandTail(6, argv), "-CFOO.CFG  -T12  ");
  const char* none[] = {"yarchrn"};
  EXPECT_EQ(CommandTail(1, none), "");
  const char* high[] = {"yarchrn", "-c\x82t\xe9"};
  EXPECT_EQ(CommandTail(2, high), "-C\x82T\xe9");
}

}  // namespace
}  // namespace yarchrn
