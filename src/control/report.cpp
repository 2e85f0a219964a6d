#include "control/report.h"

namespace yarchrn {

int ReportFatal(Platform& platform, const FatalError& error, bool interactive) {
  Console& console = platform.console;
  console.NewLine();
  console.PrintText(error.Message() + " in " + error.Where());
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
