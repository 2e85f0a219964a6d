// Draws the console model on a real terminal (standard output) and restores
// the terminal on every way out. Only this file writes escape sequences.
#pragma once
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace yarchrn {

// Thrown on the main path when a signal noted by the handlers ends the run
// (SIGTERM, SIGHUP, SIGQUIT, SIGINT from outside); main restores the
// terminal and raises the signal again.
struct SignalEnd {
  int signal;
};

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

// Keys from standard input (a terminal or not) through the key decoder.
// WaitKey draws the terminal first and blocks in poll(); end of input while
// a key is awaited is fatal; a noted signal throws SignalEnd.
std::unique_ptr<Keyboard> MakeInputKeyboard(Terminal& terminal, int inputFd = 0);

// The SGR sequence that sets a PC attribute byte in full (reset, blink,
// foreground, background), for text written with colours to a pipe or file.
std::string AttributeSgr(uint8_t attribute);
inline constexpr char kResetSgr[] = "\x1B[0m";

// The screen's text as UTF-8, trailing blanks and empty rows dropped: what a
// run without a terminal writes to standard error at the usage screen or a
// fatal report.
std::string ScreenText(const Console& console);

}  // namespace yarchrn
