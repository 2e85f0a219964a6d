// The command line over arbitrary bytes: the tail rebuilt from arguments,
// split into at most five words, scanned for each option, and every value
// taken as a -T time format. None of it may fail.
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

  const yarchrn::Text tail = yarchrn::CommandTail(static_cast<int>(args.size()), argv.data());
  YARCHRN_FUZZ_CHECK(tail.empty() || tail.front() != ' ');
  for (char ch : tail) YARCHRN_FUZZ_CHECK(!(ch >= 'a' && ch <= 'z'));

  for (const yarchrn::Text& line : {tail, yarchrn::Text(reinterpret_cast<const char*>(data), size)}) {
    std::array<yarchrn::Text, 6> words;
    yarchrn::SplitCommandLine(line, words);
    YARCHRN_FUZZ_CHECK(words[0].empty());
    for (size_t i = 1; i <= 5; ++i) {
      YARCHRN_FUZZ_CHECK(words[i].find_first_of(" \t") == yarchrn::Text::npos);
      YARCHRN_FUZZ_CHECK(i == 1 || !words[i - 1].empty() || words[i].empty());  // no gaps
    }
    for (const char* option : {"-C", "-F", "-N", "-T", "-D"}) {
      const std::optional<yarchrn::Text> value = yarchrn::ScanOption(words, option);
      if (!value) continue;
      bool found = false;
      for (size_t i = 1; i <= 5 && !found; ++i) {
        found = words[i].size() >= 2 && yarchrn::UpperCase(words[i].substr(0, 2)) == option &&
                words[i].substr(2) == *value;
      }
      YARCHRN_FUZZ_CHECK(found);
      yarchrn::TimeFormatOf(*value);
    }
    yarchrn::TimeFormatOf(line);
  }
  return 0;
}
