// The fatal report on the screen, and the key it waits for at a terminal.
#include "control/report.h"

#include "platform/codes/cp437.h"
#include "platform/codes/escape.h"

namespace yarchrn {
namespace {

// The report broken at blanks, so that no word is split at the screen's
// edge; a word longer than a row is broken where the row ends.
void PrintWrapped(Console& console, Text text) {
  while (text.size() > static_cast<size_t>(Console::kColumns)) {
    size_t cut = text.rfind(' ', Console::kColumns);
    if (cut == Text::npos || cut == 0) cut = Console::kColumns;
    console.PrintText(text.substr(0, cut));
    console.NewLine();
    text.erase(0, text[cut] == ' ' ? cut + 1 : cut);
  }
  console.PrintText(text);
}

}  // namespace

int ReportFatal(Platform& platform, const FatalError& error, bool interactive) {
  Console& console = platform.console;
  // Storing the news sets black on black around its commands; a report in
  // those colours would be waiting for a key on a screen that shows nothing.
  if (console.Foreground() % 16 == console.Background() % 8) console.SetColours(7, 0);
  console.NewLine();
  // The report is UTF-8, its names escaped here; the screen shows code page
  // 437, so a name's letters appear as typed rather than as their bytes.
  long unshown = 0;
  PrintWrapped(console, Utf8ToCp437(Escaped(error.Report()), &unshown));
  console.NewLine();
  platform.files.CloseAll();
  if (interactive) {
    console.PrintText("Hit any key to return to system");
    platform.keyboard.Flush();
    platform.keyboard.WaitKey();
  }
  return 255;
}

}  // namespace yarchrn
