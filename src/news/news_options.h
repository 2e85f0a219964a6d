// yarchrn-news's command line: a command, its number, the news file (or the
// configuration that names it) and the archive.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/run/problem.h"

namespace yarchrn {

enum class NewsCommand { List, Keep, Drop, Show, Feed, Help, Version };

// What keep keeps: a count of entries, the blocks of the last days, or the
// entries that fit in a size.
enum class KeepBy { Count, Days, Bytes };

struct NewsOptions {
  NewsCommand command = NewsCommand::Help;
  KeepBy keepBy = KeepBy::Count;
  uint64_t number = 0;  // N, D, S or K
  uint64_t atLeast = 0;  // keep: the newest blocks that stay whatever the limit
  bool json = false;
  std::string newsFile;    // as given; empty when the configuration names it
  std::string configFile;  // -C / --config
  std::optional<std::string> archive;
  std::optional<std::string> url;     // feed: where it is published
  std::optional<std::string> output;  // feed: the file it goes to
  std::optional<std::string> pageUrl;  // feed: the news's web page, each entry's link
  uint64_t entries = 20;               // feed: the most entries, newest first
  // feed: macro values in the order given, UTF-8 as typed (--set)
  std::vector<std::pair<std::string, std::string>> values;
};

inline constexpr char kNewsUsage[] =
    "usage: yarchrn-news [-C FILE] list [--json] [NEWS]\n"
    "       yarchrn-news [-C FILE] keep N | --days D | --bytes S\n"
    "                              [--at-least M] [--archive FILE] [NEWS]\n"
    "       yarchrn-news [-C FILE] drop K [--archive FILE] [NEWS]\n"
    "       yarchrn-news [-C FILE] show K [NEWS]\n"
    "       yarchrn-news [-C FILE] feed [--url URL] [--page-url URL] [--entries N]\n"
    "                              [--set MACRO=VALUE]... [--output FILE] [NEWS]\n";

// The options in *options, or the problem that says what is wrong with them
// (one line, without the program's name): a usage error.
[[nodiscard]] Problem ParseNewsOptions(const std::vector<std::string>& args, NewsOptions* options);

}  // namespace yarchrn
