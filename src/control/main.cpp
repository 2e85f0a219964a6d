// yarchrn: composes a block of board news and installs it in front of the
// news file. Every way a run ends comes back here, so the terminal is
// restored and the files are closed in one place.
#include <unistd.h>

#include <csignal>
#include <new>

#include "control/report.h"
#include "control/run.h"
#include "platform/terminal.h"

using namespace yarchrn;

int main(int argc, char** argv) {
  Console console;
  Terminal terminal(console);
  std::unique_ptr<Keyboard> keyboard = MakeInputKeyboard(terminal);
  SystemClock clock;
  Files files;
  Platform platform{console, *keyboard, clock, files};
  RunState run;

  const bool interactive = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  int status = 0;
  int signal = 0;
  bool explain = false;  // the screen tells why the run failed
  try {
    try {
      RunSequence(platform, run, CommandTail(argc, argv));
    } catch (const std::bad_alloc&) {
      Fatal("Out of memory", "yarchrn");
    }
  } catch (const RunEnd& end) {
    status = end.status;
    explain = status != 0;
  } catch (const FatalError& error) {
    explain = true;
    try {
      status = ReportFatal(platform, error, interactive && terminal.ShowsScreen());
    } catch (const SignalEnd& end) {
      signal = end.signal;
    } catch (const FatalError&) {
      // The key could not be read (input gone): the report stands as shown.
    }
    status = 255;
  } catch (const SignalEnd& end) {
    signal = end.signal;
  }
  files.CloseAll();
  // A signal that came while nothing waited for a key let the run finish
  // its step (the news file is never left half-written); it ends it now.
  if (signal == 0) signal = terminal.PendingSignal();
  terminal.Restore();
  // A window too small for the screen showed only a note: the report goes
  // out as it does without a terminal.
  if (explain && !terminal.ShowsScreen()) {
    const std::string text = ScreenText(console);
    if (write(STDERR_FILENO, text.data(), text.size()) < 0) status = status ? status : 1;
  }
  if (signal != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return status;
}
