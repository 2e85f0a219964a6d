// The fatal report on the screen, and the key it waits for at a terminal.
#include "control/report.h"

namespace yarchrn {

int ReportFatal(Platform& platform, const FatalError& error, bool interactive) {
  Console& console = platform.console;
  // Storing the news sets black on black around its commands; a report in
  // those colours would be waiting for a key on a screen that shows nothing.
  if (console.Foreground() % 16 == console.Background() % 8) console.SetColours(7, 0);
  console.NewLine();
  console.PrintText(error.Report());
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
