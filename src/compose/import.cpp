// The -F path: the text of the news block comes from a text file.
#include "compose/import.h"

#include "platform/names.h"
#include "platform/terminal.h"
#include "screen/paint.h"
#include "screen/usage.h"

namespace yarchrn {

namespace {

constexpr long kChannel = 1;
constexpr long kLineWidth = 70;

void ShowStatusScreen(Console& console) {
  ClearToColour(console, 0);
  Frame(console, 1, 80, 1, 3, 9, 1, 1, 2);
  PrintAt(console, Blanks(78), 2, 2, 0, 1, 1, 0);
  PrintAt(console, "Creating File", 2, 0, 1, 14, 1, 0);
}

}  // namespace

void ImportAsciiFile(Platform& platform, RunState& run) {
  ShowStatusScreen(platform.console);
  const Text& name = run.settings.AsciiFile;
  if (!FileExists(name)) ShowUsage(platform.console);

  Files& files = platform.files;
  ShowBeforeStep();
  files.OpenInput(name, kChannel);
  // A line is read before the end is tested, so a file without any line
  // stops the run with "Input past end of file" instead of giving an empty block.
  int count = 0;
  do {
    ++count;
    run.NewsLines[count] = LeftPart(files.ReadLine(kChannel), kLineWidth);
  } while (!files.EndOfFile(kChannel) && count < kMaxNewsLines);
  files.CloseFile(kChannel);
  run.ImportCount = count;
}

}  // namespace yarchrn
