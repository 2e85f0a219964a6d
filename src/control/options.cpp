// The command line's words and the scans for -C, -F, -N and -T.
#include "control/options.h"

#include <cmath>
#include <map>

#include "platform/codes/escape.h"

namespace yarchrn {

namespace {

// Where an option's value goes, by its letter.
std::optional<Text>* ValueSlot(Options& options, char letter) {
  switch (letter) {
    case 'C': return &options.config;
    case 'F': return &options.ascii;
    case 'N': return &options.news;
    case 'T': return &options.timeFormat;
    default: return nullptr;
  }
}

}  // namespace

std::vector<Text> SplitCommandLine(const Text& commandTail, std::array<Text, 6>& argWords) {
  std::vector<Text> unread;
  size_t count = 0;
  bool insideWord = false;
  for (char ch : commandTail) {
    if (ch == ' ' || ch == '\t') {
      insideWord = false;
      continue;
    }
    if (!insideWord) {
      ++count;
      if (count >= argWords.size()) unread.emplace_back();
    }
    insideWord = true;
    if (count < argWords.size()) {
      argWords[count] += ch;
    } else {
      unread.back() += ch;
    }
  }
  return unread;
}

Options ScanOptions(const std::array<Text, 6>& argWords, const std::vector<Text>& unread) {
  Options options;
  std::map<char, int> given;  // the number of the word that gave each option
  for (int number = 1; number < static_cast<int>(argWords.size()); ++number) {
    const Text& word = argWords[number];
    const auto ignore = [&](std::string why) { options.ignored.push_back({number, word, std::move(why)}); };
    if (word.empty()) break;  // fewer than five words
    if (word[0] != '-') {
      ignore("not an option (options start with \"-\")");
      continue;
    }
    if (word.size() < 2) {
      ignore("no option letter after \"-\"");
      continue;
    }
    if (word[1] == '-') {
      ignore("--help and --version are taken as the first word only");
      continue;
    }
    const char letter = UpperCase(word[1]);
    std::optional<Text>* slot = ValueSlot(options, letter);
    if (slot == nullptr && letter != 'D') {
      ignore("no option " + LeftPart(word, 2) + " (yarchrn --help lists them)");
      continue;
    }
    int& first = given[letter];
    if (first != 0) {
      ignore(std::string("-") + letter + " is given by word " + std::to_string(first) + " already");
      continue;
    }
    first = number;
    if (slot == nullptr) {
      options.replaceOldNews = true;
      continue;
    }
    *slot = MidPart(word, 3);
    // Taken, and yet the same as not given: said, since it is a slip.
    if (letter == 'N' && (*slot)->empty()) {
      ignore("no name directly after -N (write it without a blank: -Nnews)");
    } else if (letter == 'T' && TimeFormatOf(**slot) != 12 && TimeFormatOf(**slot) != 24) {
      ignore("-T takes 12 or 24; the 24-hour clock is used");
    }
  }
  for (size_t i = 0; i < unread.size(); ++i) {
    options.ignored.push_back({static_cast<int>(argWords.size() + i), unread[i], "only the first five words are read"});
  }
  return options;
}

int16_t TimeFormatOf(const Text& value) {
  const double number = NumberOf(value);
  // Out of the 16-bit range (or not finite) the value cannot be stored;
  // the default 24-hour clock is what a sysop would expect then.
  if (!std::isfinite(number) || number < -32768.5 || number > 32767.5) return 24;
  const long rounded = RoundHalfEven(number);
  if (rounded < -32768 || rounded > 32767) return 24;
  return static_cast<int16_t>(rounded);
}

std::string IgnoredWordsNote(const std::vector<IgnoredWord>& ignored) {
  std::string note;
  for (const IgnoredWord& word : ignored) {
    note += ReportLine("yarchrn", "word " + std::to_string(word.number) + " \"" + word.word + "\" ignored: " + word.why);
  }
  return note;
}

}  // namespace yarchrn
