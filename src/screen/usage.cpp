#include "screen/usage.h"

#include "platform/fatal.h"
#include "screen/paint.h"

namespace yarchrn {

namespace {

struct UsageLine {
  int row;
  int column;
  const char* text;
};

constexpr UsageLine kUsageLines[] = {
    {2, 1, "Yarrowick Chronicle v2.00"},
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
    {17, 3, "Yarrowick Chronicle ran unsuccessful"},
};

}  // namespace

void ShowUsage(Console& console) {
  ClearToColour(console, 0);
  for (const UsageLine& line : kUsageLines) PrintAt(console, line.text, line.row, line.column, 0, 15, 0, 0);
  console.MoveCursor(19, 1);
  console.SetColours(7, 0);
  // The screen says the run was unsuccessful, so the status says so too.
  EndRun(1);
}

}  // namespace yarchrn
