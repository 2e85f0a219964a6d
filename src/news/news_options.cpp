// yarchrn-news's options as a table (platform/long_options.h reads them,
// GNU style), and what each means, with the reason for a wrong one.
#include "news/news_options.h"

#include <map>

#include "news/news_error.h"
#include "news/news_feed.h"
#include "platform/long_options.h"
#include "view/sample_caller.h"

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

enum Option { kJson, kConfig, kArchive, kUrl, kPageUrl, kEntries, kSet, kOutput, kDays, kBytes, kAtLeast, kHelp, kVersion };

constexpr LongOption kOptions[] = {
    {kJson, "--json"},
    {kConfig, "-C", true},
    {kConfig, "--config", true},
    {kArchive, "--archive", true},
    {kUrl, "--url", true},
    {kPageUrl, "--page-url", true},
    {kEntries, "--entries", true},
    {kSet, "--set", true},
    {kOutput, "--output", true},
    {kDays, "--days", true},
    {kBytes, "--bytes", true},
    {kAtLeast, "--at-least", true},
    {kHelp, "--help", false, true},
    {kVersion, "--version", false, true},
};

// The reading itself; a wrong word throws NewsError (Wrong).
NewsOptions Parsed(const std::vector<std::string>& args) {
  const CommandLine line = ReadCommandLine(args, kOptions);
  if (!line.Ok()) Wrong(line.error);
  NewsOptions options;
  std::optional<std::string> days, bytes, atLeast;
  bool configGiven = false;
  std::optional<std::string> feedOnly;  // a feed's option other than --url and --output
  for (const GivenOption& given : line.options) {
    const std::string& value = given.value;
    switch (given.id) {
      case kHelp:
      case kVersion:
        options.command = given.id == kHelp ? NewsCommand::Help : NewsCommand::Version;
        return options;
      case kJson:
        options.json = true;
        break;
      case kConfig:
        options.configFile = value;
        configGiven = true;
        if (value.empty()) Wrong("-C needs the configuration file's name");
        break;
      case kArchive:
        options.archive = value;
        if (value.empty()) Wrong("--archive needs a file name");
        break;
      case kUrl:
        options.url = value;
        if (!IsWebUrl(value)) Wrong("--url needs an http or https URL with a host name and no blanks (https://bbs.example.org/news.xml)");
        break;
      case kPageUrl:
        options.pageUrl = value;
        if (!IsWebUrl(value)) Wrong("--page-url needs an http or https URL with a host name and no blanks (https://bbs.example.org/news.html)");
        break;
      case kEntries:
        feedOnly = "--entries";
        options.entries = PositiveNumber(value, "--entries", kMostNumber);
        break;
      case kSet: {
        std::pair<std::string, std::string> setting;
        if (const Problem problem = ParseMacroSetting(value, &setting); !problem.Ok()) Wrong(problem.message);
        options.values.push_back(std::move(setting));
        break;
      }
      case kOutput:
        options.output = value;
        if (value.empty()) Wrong("--output needs a file name");
        break;
      case kDays:
        days = value;
        break;
      case kBytes:
        bytes = value;
        break;
      case kAtLeast:
        atLeast = value;
        break;
    }
  }
  const std::vector<std::string>& positional = line.operands;
  if (positional.empty()) Wrong("no command given");
  const auto command = kCommands.find(positional[0]);
  if (command == kCommands.end()) Wrong("unknown command \"" + positional[0] + "\"");
  options.command = command->second;
  const std::string& name = positional[0];
  size_t next = 1;

  const bool keep = options.command == NewsCommand::Keep;
  if (options.json && options.command != NewsCommand::List) Wrong("--json goes with list only");
  if (options.archive && !keep && options.command != NewsCommand::Drop) Wrong("--archive goes with keep and drop only");
  if ((days || bytes || atLeast) && !keep) Wrong("--days, --bytes and --at-least go with keep only");
  if ((options.url || options.output) && options.command != NewsCommand::Feed) Wrong("--url and --output go with feed only");
  if (options.pageUrl) feedOnly = "--page-url";
  if (!options.values.empty()) feedOnly = "--set";
  if (feedOnly && options.command != NewsCommand::Feed) Wrong(*feedOnly + " goes with feed only");
  // keep's one limit: N, or --days, or --bytes (a number after keep with
  // either of those is a second limit, not the news file, when -C names it
  // or a news file follows).
  const char* const oneLimit = "keep takes one limit: N, --days D or --bytes S (and --at-least M beside it)";
  if (days && bytes) Wrong(oneLimit);
  if (keep && (days || bytes) && positional.size() > 1) {
    const bool digits = positional[1].find_first_not_of("0123456789") == std::string::npos;
    if (positional.size() > 2 || (configGiven && digits)) Wrong(oneLimit);
  }
  if (atLeast) options.atLeast = PositiveNumber(*atLeast, "--at-least", kMostNumber);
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

}  // namespace

Problem ParseNewsOptions(const std::vector<std::string>& args, NewsOptions* options) {
  // Inside the reading, a wrong word ends it at once (Wrong); here it
  // becomes the one result shape.
  try {
    *options = Parsed(args);
  } catch (const NewsError& error) {
    return Problem{error.message};
  }
  return {};
}

}  // namespace yarchrn
