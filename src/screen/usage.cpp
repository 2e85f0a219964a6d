// The usage screen's lines, drawn for the sysop and printed for --help, and
// the reasons for a file that was not found.
#include "screen/usage.h"

#include <sys/stat.h>

#include <string_view>

#include "platform/run/fatal.h"
#include "platform/files/names.h"
#include "platform/codes/program_title.h"
#include "screen/paint.h"

namespace yarchrn {

namespace {

constexpr char kOutcomeLine[] = "Yarrowick Chronicle ran unsuccessful";

struct UsageLine {
  int row;
  int column;
  std::string_view text;
};

constexpr UsageLine kUsageLines[] = {
    {2, 1, kProgramTitle},
    {3, 1, kMakersNotice},
    {5, 3, "Command-line syntax:"},
    {7, 3, "YARCHRN -Cconfig.ext -Fascii.txt -Nd:\\pcb\\gen\\news -T24 -D"},
    {9, 6, "-C name of the configuration file"},
    {10, 6, "-F name of the ASCII file to create the news from"},
    {11, 6, "-N name of the news file to use to override the"},
    {12, 6, "   name in the config file"},
    {13, 6, "-T time format to use: 12/24"},
    {14, 6, "-D delete the old news file listed in the config"},
    {15, 6, "   file or listed in the -N parameter"},
    {17, 3, kOutcomeLine},
};

}  // namespace

void ShowUsage(Console& console, const std::string& reason) {
  ClearToColour(console, 0);
  for (const UsageLine& line : kUsageLines) {
    PrintAt(console, Text(line.text), {.row = line.row, .column = line.column}, Colours{15, 0});
  }
  console.MoveCursor(19, 1);
  console.SetColours(7, 0);
  // The screen says the run was unsuccessful, so the status says so too.
  EndRun(1, reason);
}

std::string MissingFileReason(const std::string& what, const Text& name) {
  const std::string quoted = what + " \"" + name + "\"";
  if (TrimBlanks(name).empty()) return "no " + what + " named";
  if (const std::string hint = DriveHint(name); !hint.empty()) return quoted + " not found (" + hint + ")";
  // A directory under the name exists, but is no file to read.
  struct stat found{};
  if (const std::optional<std::string> path = ResolveName(name); path && stat(path->c_str(), &found) == 0 &&
                                                                 S_ISDIR(found.st_mode)) {
    return quoted + " is a directory, not a file (" + ShownPath(name) + ")";
  }
  return quoted + " not found (looked for " + ShownPath(name) + ")";
}

std::string UsageHelpText() {
  std::string text;
  int row = kUsageLines[0].row;
  for (const UsageLine& line : kUsageLines) {
    if (line.text == kOutcomeLine) continue;
    for (; row < line.row; ++row) text += '\n';
    text += std::string(static_cast<size_t>(line.column - 1), ' ') + std::string(line.text) + '\n';
    ++row;
  }
  return text;
}

}  // namespace yarchrn
