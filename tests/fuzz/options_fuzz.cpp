// The command line over arbitrary bytes: the tail rebuilt from arguments,
// split into words (five of them read), scanned for every option, and every
// value taken as a -T time format. None of it may fail.
//
// Input: the arguments, separated by NUL bytes.
#include <cstring>
#include <string>
#include <vector>

#include "control/options.h"
#include "fuzz_target.h"
#include "platform/command_tail.h"

YARCHRN_FUZZ_TARGET(options) {
  std::vector<std::string> args = {"yarchrn"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);

  const yarchrn::Text tail = yarchrn::TypedCommandTail(static_cast<int>(args.size()), argv.data());
  YARCHRN_FUZZ_CHECK(tail.empty() || tail.front() != ' ');

  for (const yarchrn::Text& line : {tail, yarchrn::Text(reinterpret_cast<const char*>(data), size)}) {
    std::array<yarchrn::Text, 6> words;
    const std::vector<yarchrn::Text> unread = yarchrn::SplitCommandLine(line, words);
    YARCHRN_FUZZ_CHECK(words[0].empty());
    YARCHRN_FUZZ_CHECK(unread.empty() || !words[5].empty());
    for (size_t i = 1; i <= 5; ++i) {
      YARCHRN_FUZZ_CHECK(words[i].find_first_of(" \t") == yarchrn::Text::npos);
      YARCHRN_FUZZ_CHECK(i == 1 || !words[i - 1].empty() || words[i].empty());  // no gaps
    }
    const yarchrn::Options options = yarchrn::ScanOptions(words, unread);
    // Every word has an effect or is named, each at most once, in order.
    size_t taken = 0;
    for (const auto* value : {&options.config, &options.ascii, &options.news, &options.timeFormat}) {
      if (!value->has_value()) continue;
      ++taken;
      yarchrn::TimeFormatOf(**value);
    }
    if (options.replaceOldNews) ++taken;
    size_t given = unread.size();
    for (size_t i = 1; i <= 5; ++i) given += words[i].empty() ? 0 : 1;
    YARCHRN_FUZZ_CHECK(taken + options.ignored.size() >= given && options.ignored.size() <= given);
    for (size_t i = 1; i < options.ignored.size(); ++i) {
      YARCHRN_FUZZ_CHECK(options.ignored[i - 1].number < options.ignored[i].number);
    }
    for (char ch : yarchrn::IgnoredWordsNote(options.ignored)) {
      YARCHRN_FUZZ_CHECK(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20);
    }
    yarchrn::TimeFormatOf(line);
  }
  return 0;
}
