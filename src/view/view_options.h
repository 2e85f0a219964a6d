// yarchrn-view's command line: the file and the options that say how it is
// shown and to which sample caller.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/run/problem.h"

#include "view/display_format.h"
#include "view/news_viewer.h"

namespace yarchrn {

struct ViewOptions {
  // --help or --version: their text, and nothing read or shown.
  bool help = false;
  bool version = false;
  std::string file;
  bool html = false;
  bool raw = false;
  // --from, else the guess from the file's extension.
  DisplayFormat from = DisplayFormat::PcBoard;
  // No --from, and the extension leaves the choice to the file's first
  // bytes (view/content_format.h); `from` holds the format without codes.
  bool fromContent = false;
  // --to: the file written in another board's codes instead of shown.
  std::optional<DisplayFormat> to;
  bool keepMacros = false;
  // --sauce: a SAUCE record after the ANSI or UTF-8 export (view/sauce.h).
  bool sauce = false;
  // --output: the file that the export or the page goes to, in place of
  // standard output.
  std::string output;
  int pageLength = kDefaultPageLength;
  // Macro values in the order given, UTF-8 as typed: --board, --user and
  // --set all land here.
  std::vector<std::pair<std::string, std::string>> values;
};

inline constexpr char kViewUsage[] =
    "usage: yarchrn-view [--html | --to FORMAT [--keep-macros] [--sauce]]\n"
    "                    [--output FILE] [--from FORMAT] [--raw] [--page-length N]\n"
    "                    [--board NAME] [--user NAME] [--set MACRO=VALUE]... FILE\n";

// The options in *options, or the problem that says what is wrong with them
// (one line, without the program's name): a usage error.
[[nodiscard]] Problem ParseViewOptions(const std::vector<std::string>& args, ViewOptions* options);

}  // namespace yarchrn
