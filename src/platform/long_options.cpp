// GNU-style options against a table.
#include "platform/long_options.h"

namespace yarchrn {

namespace {

const LongOption* Find(std::span<const LongOption> table, std::string_view name) {
  for (const LongOption& option : table) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& args, std::span<const LongOption> table) {
  CommandLine line;
  bool optionsEnded = false;
  for (size_t at = 0; at < args.size(); ++at) {
    const std::string& word = args[at];
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      line.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name=value", "-Cvalue"; the value joined to the name, if any.
    const bool isLong = word[1] == '-';
    const size_t end = isLong ? word.find('=') : 2;
    const std::string_view typed = std::string_view(word).substr(0, end);
    const bool joined = end < word.size();
    const LongOption* option = Find(table, typed);
    if (!option || (!isLong && joined && !option->takesValue)) {
      line.error = "unknown option " + std::string(isLong ? typed : std::string_view(word));
      return line;
    }
    GivenOption given{option->id, option->name, {}};
    if (joined && !option->takesValue) {
      line.error = std::string(option->name) + " takes no value";
      return line;
    }
    if (joined) {
      given.value = word.substr(isLong ? end + 1 : end);
    } else if (option->takesValue) {
      if (at + 1 == args.size()) {
        line.error = std::string(option->name) + " needs a value";
        return line;
      }
      given.value = args[++at];
    }
    line.options.push_back(std::move(given));
    if (option->last) return line;
  }
  return line;
}

}  // namespace yarchrn
