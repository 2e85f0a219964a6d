// The command line: the five words, the option scans, the -T value and
// the command tail.
#include "control/options.h"

#include <gtest/gtest.h>

#include <vector>


namespace yarchrn {
namespace {

TEST(SplitCommandLine, BlanksAndTabsSeparateAndTheFirstFiveWordsGoToArgWords) {
  struct Case {
    Text tail;
    std::array<Text, 6> words;
    std::vector<Text> unread;
  };
  const Case cases[] = {
      {"", {}, {}},
      {"   ", {}, {}},
      {"-CA", {"", "-CA"}, {}},
      {"  -CA  -FB\t\t-NC  ", {"", "-CA", "-FB", "-NC"}, {}},
      {"\t-CA", {"", "-CA"}, {}},
      {"A B C D E -CF", {"", "A", "B", "C", "D", "E"}, {"-CF"}},
      {"A  B\tC D E F\t\tG ", {"", "A", "B", "C", "D", "E"}, {"F", "G"}},
  };
  for (const Case& c : cases) {
    std::array<Text, 6> words;
    EXPECT_EQ(SplitCommandLine(c.tail, words), c.unread) << c.tail;
    EXPECT_EQ(words, c.words) << c.tail;
  }
}

Options Scan(const Text& tail) {
  std::array<Text, 6> words;
  const std::vector<Text> unread = SplitCommandLine(tail, words);
  return ScanOptions(words, unread);
}

TEST(ScanOptions, TheFirstMatchOfTheFirstFiveWordsWins) {
  struct Case {
    Text tail;
    std::optional<Text> config, ascii, news, timeFormat;
    bool replaceOldNews = false;
  };
  const std::nullopt_t none = std::nullopt;
  const Case cases[] = {
      {"-CONE.CFG -CTWO.CFG", "ONE.CFG", none, none, none},
      {"-CONFIG.DAT", "ONFIG.DAT", none, none, none},
      {"-C", "", none, none, none},
      {"-FMY-CFG.TXT", none, "MY-CFG.TXT", none, none},
      {"A B C D E -CX", none, none, none, none},
      {"-cfoo -fNews.txt -nNEWS -t12 -d", "foo", "News.txt", "NEWS", "12", true},  // letters upper-cased to compare
      {"-N -NX -T -TX", none, none, "", ""},
      {"-DELETE -CX", "X", none, none, none, true},
      {"-CX -D -D -D", "X", none, none, none, true},
      {"-CX -FD", "X", "D", none, none, false},
      {"-CX A B C D -D", "X", none, none, none, false},  // a sixth word is not read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    const Options options = Scan(c.tail);
    EXPECT_EQ(options.config, c.config);
    EXPECT_EQ(options.ascii, c.ascii);
    EXPECT_EQ(options.news, c.news);
    EXPECT_EQ(options.timeFormat, c.timeFormat);
    EXPECT_EQ(options.replaceOldNews, c.replaceOldNews);
  }
}

TEST(ScanOptions, EveryWordWithoutEffectIsNamedOnceWithWhy) {
  struct Case {
    Text tail;
    std::string note;
  };
  const Case cases[] = {
      {"-Cbbs.cfg -Fone.txt -NNEWS -T24 -D", ""},
      {"-Cbbs.cfg -DELETE -T12.4 -T24", "yarchrn: word 4 \"-T24\" ignored: -T is given by word 3 already\n"},
      {"-Cbbs.cfg -T -T13 -TX",
       "yarchrn: word 2 \"-T\" ignored: -T takes 12 or 24; the 24-hour clock is used\n"
       "yarchrn: word 3 \"-T13\" ignored: -T is given by word 2 already\n"
       "yarchrn: word 4 \"-TX\" ignored: -T is given by word 2 already\n"},
      {"-Cbbs.cfg -T13", "yarchrn: word 2 \"-T13\" ignored: -T takes 12 or 24; the 24-hour clock is used\n"},
      {"-Cbbs.cfg -N news",
       "yarchrn: word 2 \"-N\" ignored: no name directly after -N (write it without a blank: -Nnews)\n"
       "yarchrn: word 3 \"news\" ignored: not an option (options start with \"-\")\n"},
      {"-Cbbs.cfg -X", "yarchrn: word 2 \"-X\" ignored: no option -X (yarchrn --help lists them)\n"},
      {"-Cbbs.cfg --help",
       "yarchrn: word 2 \"--help\" ignored: --help and --version are taken as the first word only\n"},
      {"-Cbbs.cfg - news.txt",
       "yarchrn: word 2 \"-\" ignored: no option letter after \"-\"\n"
       "yarchrn: word 3 \"news.txt\" ignored: not an option (options start with \"-\")\n"},
      {"-Cbbs.cfg -Fone.txt -NNEWS -T24 -T12 -D",
       "yarchrn: word 5 \"-T12\" ignored: -T is given by word 4 already\n"
       "yarchrn: word 6 \"-D\" ignored: only the first five words are read\n"},
      {"-d -cA -Cb -D x y",
       "yarchrn: word 3 \"-Cb\" ignored: -C is given by word 2 already\n"
       "yarchrn: word 4 \"-D\" ignored: -D is given by word 1 already\n"
       "yarchrn: word 5 \"x\" ignored: not an option (options start with \"-\")\n"
       "yarchrn: word 6 \"y\" ignored: only the first five words are read\n"},
      {"-Cbbs.cfg \x1B]0;PWNED\x07 -\x1B[6n",
       "yarchrn: word 2 \"\\x1b]0;PWNED\\x07\" ignored: not an option (options start with \"-\")\n"
       "yarchrn: word 3 \"-\\x1b[6n\" ignored: no option -\\x1b (yarchrn --help lists them)\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(IgnoredWordsNote(Scan(c.tail).ignored), c.note) << c.tail;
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

}  // namespace
}  // namespace yarchrn
