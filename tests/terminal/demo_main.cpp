// A test-only program: draws the demo screen and echoes each decoded key,
// ending as the real program does (restore, then the signal raised again).
// "q" ends the run, "!" aborts, "$" raises SIGSEGV. Pastes are marked, as
// in the editor's form, so every way out must turn bracketed paste off.
#include <csignal>
#include <cstdlib>

#include "demo_screen.h"
#include "platform/run/fatal.h"
#include "platform/terminal/input_keyboard.h"
#include "platform/terminal/terminal.h"

using namespace yarchrn;

int main() {
  Console console;
  Terminal terminal(console);
  auto keyboard = MakeInputKeyboard(terminal);
  int signal = 0;
  int status = 0;
  try {
    demo::DrawDemo(console);
    console.MarkPastes(true);
    for (int n = 1;; ++n) {
      const Key key = keyboard->WaitKey();
      if (key == Key::Character('q')) break;
      if (key == Key::Character('!')) std::abort();
      if (key == Key::Character('$')) std::raise(SIGSEGV);
      demo::EchoKey(console, n, key);
    }
  } catch (const SignalEnd& end) {
    signal = end.signal;
  } catch (const FatalError&) {
    status = 255;
  }
  terminal.Restore();
  if (signal != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return status;
}
