// Parsing yarchrn-news's command line, with the reason for a wrong one.
#include "news/news_options.h"

#include <map>

#include "news/news_error.h"
#include "news/news_feed.h"

namespace yarchrn {

namespace {

// Days and entries beyond these are typing errors, not news.
constexpr uint64_t kMostDays = 1000000;
constexpr uint64_t kMostNumber = uint64_t{1} << 62;

[[noreturn]] void Wrong(const std::string& message) { throw NewsError{kUsage, message}; }

const std::map<std::string, NewsCommand> kCommands = {
    {"list", NewsCommand::List}, {"keep", NewsCommand::Keep}, {"drop", NewsCommand::Drop}, {"show", NewsCommand::Show}, {"feed", NewsCommand::Feed}};

uint64_t PositiveNumber(const std::string& text, const std::string& what, uint64_t most) {
  uint64_t value = 0;
  bool digits = !text.empty();
  for (const char c : text) {
    if (c < '0' || c > '9') digits = false;
    if (digits) value = value > most / 10 ? most + 1 : value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (!digits) Wrong(what + " must be a whole number, not \"" + text + "\"");
  if (value == 0 || value > most) Wrong(what + " must be from 1 to " + std::to_string(most) + ", not " + text);
  return value;
}

class Words {
 public:
  explicit Words(const std::vector<std::string>& args) : args_(args) {}

  // The value of an option that takes one: "--name=value", "--name value",
  // and for a short option "-Cvalue" or "-C value".
  std::string ValueOf(const std::string& option, const std::string& word) {
    const std::string inline_ = word.substr(option.size());
    if (!inline_.empty()) return inline_[0] == '=' && option.size() > 2 ? inline_.substr(1) : inline_;
    if (next_ >= args_.size()) Wrong(option + " needs a value");
    return args_[next_++];
  }

  bool Next(std::string* word) {
    if (next_ >= args_.size()) return false;
    *word = args_[next_++];
    return true;
  }

 private:
  const std::vector<std::string>& args_;
  size_t next_ = 0;
};

// An option with a value, written whole or with "=" (a long one) or joined
// (the short one).
bool IsOption(const std::string& word, const std::string& option) {
  if (word.compare(0, option.size(), option) != 0) return false;
  if (word.size() == option.size()) return true;
  return option.size() == 2 || word[option.size()] == '=';
}

}  // namespace

NewsOptions ParseNewsOptions(const std::vector<std::string>& args) {
  NewsOptions options;
  std::vector<std::string> positional;
  std::optional<std::string> days, bytes;
  bool configGiven = false;
  Words words(args);
  std::string word;
  bool optionsEnded = false;
  while (words.Next(&word)) {
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      positional.push_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "--help" || word == "--version") {
      options.command = word == "--help" ? NewsCommand::Help : NewsCommand::Version;
      return options;
    } else if (word == "--json") {
      options.json = true;
    } else if (IsOption(word, "-C") || IsOption(word, "--config")) {
      options.configFile = words.ValueOf(word[1] == 'C' ? "-C" : "--config", word);
      configGiven = true;
      if (options.configFile.empty()) Wrong("-C needs the configuration file's name");
    } else if (IsOption(word, "--archive")) {
      options.archive = words.ValueOf("--archive", word);
      if (options.archive->empty()) Wrong("--archive needs a file name");
    } else if (IsOption(word, "--url")) {
      options.url = words.ValueOf("--url", word);
      if (!HostOf(*options.url)) Wrong("--url needs a URL with a host name (https://bbs.example.org/news.xml)");
    } else if (IsOption(word, "--output")) {
      options.output = words.ValueOf("--output", word);
      if (options.output->empty()) Wrong("--output needs a file name");
    } else if (IsOption(word, "--days")) {
      days = words.ValueOf("--days", word);
    } else if (IsOption(word, "--bytes")) {
      bytes = words.ValueOf("--bytes", word);
    } else {
      Wrong("unknown option " + word);
    }
  }
  if (positional.empty()) Wrong("no command given");
  const auto command = kCommands.find(positional[0]);
  if (command == kCommands.end()) Wrong("unknown command \"" + positional[0] + "\"");
  options.command = command->second;
  const std::string& name = positional[0];
  size_t next = 1;

  const bool keep = options.command == NewsCommand::Keep;
  if (options.json && options.command != NewsCommand::List) Wrong("--json goes with list only");
  if (options.archive && !keep && options.command != NewsCommand::Drop) Wrong("--archive goes with keep and drop only");
  if ((days || bytes) && !keep) Wrong("--days and --bytes go with keep only");
  if ((options.url || options.output) && options.command != NewsCommand::Feed) Wrong("--url and --output go with feed only");
  if (days && bytes) Wrong("keep takes one of N, --days and --bytes");
  if (days) {
    options.keepBy = KeepBy::Days;
    options.number = PositiveNumber(*days, "--days", kMostDays);
  } else if (bytes) {
    options.keepBy = KeepBy::Bytes;
    options.number = PositiveNumber(*bytes, "--bytes", kMostNumber);
  } else if (options.command != NewsCommand::List && options.command != NewsCommand::Feed) {
    if (next >= positional.size()) Wrong(name + " needs a number (yarchrn-news list shows the entries' numbers)");
    options.number = PositiveNumber(positional[next++], name + "'s number", kMostNumber);
  }
  if (next < positional.size()) options.newsFile = positional[next++];
  if (next < positional.size()) Wrong("too many words: \"" + positional[next] + "\"");
  if (configGiven && !options.newsFile.empty()) Wrong("give the news file or -C, not both");
  if (!configGiven && options.newsFile.empty()) Wrong("no news file given (name it, or give -C with the board's configuration)");
  return options;
}

}  // namespace yarchrn
