// yarchrn-view's command line: the file and the options that say how it is
// shown and to which sample caller.
#pragma once
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "view/news_viewer.h"

namespace yarchrn {

struct ViewOptions {
  std::string file;
  bool html = false;
  bool raw = false;
  int pageLength = kDefaultPageLength;
  // Macro values in the order given, UTF-8 as typed: --board, --user and
  // --set all land here.
  std::vector<std::pair<std::string, std::string>> values;
};

inline constexpr char kViewUsage[] =
    "usage: yarchrn-view [--html] [--raw] [--page-length N] [--board NAME] [--user NAME] [--set MACRO=VALUE]... FILE\n";

// The options, or the message that says what is wrong with them (one line,
// without the program's name).
std::variant<ViewOptions, std::string> ParseViewOptions(const std::vector<std::string>& args);

}  // namespace yarchrn
