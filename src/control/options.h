// The command line: the tail split into words once, and one scan of the
// first five words (ArgWords) for every option. A word that has no effect
// is kept with the reason, so that the sysop is told of it.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "screen/run_state.h"

namespace yarchrn {

// The words of the tail, separated by blanks and tabs: the first five into
// ArgWords (slots 1 to 5), the rest, which no option is read from, returned
// in typed order.
std::vector<Text> SplitCommandLine(const Text& commandTail, std::array<Text, 6>& argWords);

// What ArgWords give. Each option is the first of them whose first two
// characters, upper-cased, are "-" and the option's letter; its value is the
// word from the third character on.
struct Options {
  std::optional<Text> config;      // -C
  std::optional<Text> ascii;       // -F
  std::optional<Text> news;        // -N
  std::optional<Text> timeFormat;  // -T, as written
  bool replaceOldNews = false;     // -D
  // In typed order: words that are no option, options given again, the
  // words after the fifth, and the options that change nothing (-N without
  // a name, -T with a value other than 12 or 24).
  std::vector<IgnoredWord> ignored;
};

Options ScanOptions(const std::array<Text, 6>& argWords, const std::vector<Text>& unread);

// TimeFormat from a -T value: rounded half to even; 24 outside 16 bits.
int16_t TimeFormatOf(const Text& value);

// One line on standard error for each ignored word, the word escaped:
// `yarchrn: word 6 "-D" ignored: only the first five words are read`.
std::string IgnoredWordsNote(const std::vector<IgnoredWord>& ignored);

}  // namespace yarchrn
