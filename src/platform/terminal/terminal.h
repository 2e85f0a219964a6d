// Draws the console model on a real terminal (standard output) and restores
// the terminal on every way out. Only this and the ANSI writer it draws
// through write escape sequences to the terminal.
#pragma once
#include <cstddef>
#include <memory>

#include "platform/terminal/console.h"
#include "platform/run/signals.h"

namespace yarchrn {

class Terminal {
 public:
  // Takes over standard output when it is a terminal (raw mode, signal
  // handlers, cursor hidden as the model says); otherwise stays headless and
  // draws nothing.
  explicit Terminal(Console& console);
  ~Terminal();  // Restore()
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // True when standard output is a terminal this draws on (still true after
  // Restore: it tells that the screen was shown there).
  bool Active() const;
  // True when the terminal shows the screen: active and at least 80 x 24 at
  // the last look. A smaller window shows only a note, so whatever ends the
  // run must also reach the user the way it does without a terminal.
  bool ShowsScreen() const;
  // Bytes the terminal's line discipline had taken in before raw mode began
  // (keys typed while the program started): there an Enter arrives as a
  // line feed.
  size_t TypeAhead() const;
  // Sends what changed in the model since the last draw, in one write.
  void Draw();
  // Final draw, attributes reset, cursor shown, termios back, prompt on a
  // fresh line below the 25 rows. Safe to call more than once.
  void Restore();
  // The signal noted by the handlers, 0 when none.
  int PendingSignal() const;
  // Read end of the self-pipe the handlers write to (for poll()).
  int SignalFd() const;
  // Handles a resize noted by the handlers (redraw, or the "too small" note).
  void HandleResize();
  // Beeps at once, also while only the "too small" note shows.
  void Beep();

 private:
  friend void ShowBeforeStep();
  friend void ShowWhileWorking();
  struct State;
  std::unique_ptr<State> state_;
};

// Long work keeps the terminal current through these two; without an active
// terminal they do nothing. Before a step that may take long (an interpreter
// command, reading the text file, writing the block):
void ShowBeforeStep();
// Now and then while work goes on (every block of a copy): draws at most
// every 50 ms, and only when the terminal has taken the last picture, so a
// slow line never holds the work up.
void ShowWhileWorking();
// Whether a terminal shows the screen now: a note for the sysop goes there,
// else to standard error.
bool ScreenIsShown();
// Waits ms in poll() on the signal handlers' self-pipe, so that an ending
// signal ends the wait at once (it throws SignalEnd) and a resize redraws.
// Without a terminal, a plain wait: the signals' own actions end the run.
void PauseUnlessSignalled(int ms);

}  // namespace yarchrn
