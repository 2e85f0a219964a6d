// The signals while the program holds a terminal. Handlers only note the
// signal and wake the keyboard's poll() through a self-pipe; the main path
// acts on it. A crash cannot wait for that: its handler puts the terminal's
// termios and a prepared reset back and dies.
#pragma once
#include <termios.h>

#include <csignal>
#include <string_view>

namespace yarchrn {

// Thrown on the main path when a signal noted by the handlers ends the run
// (SIGTERM, SIGHUP, SIGQUIT, SIGINT from outside); main restores the
// terminal and raises the signal again.
struct SignalEnd {
  int signal;
};

// A process has one set of handlers: one of these is open at a time.
class SignalHandlers {
 public:
  // Makes the self-pipe and clears the notes; false when another set is
  // open or the pipe cannot be made. `saved` is the termios a crash puts
  // back on `terminalFd`.
  bool Open(int terminalFd, const termios& saved);
  // The handlers take over: SIGTERM, SIGHUP, SIGQUIT and SIGINT end the
  // run, SIGWINCH is a resize, the crash signals reset the terminal.
  void Install();
  // The handlers found at Install back, the pipe closed.
  void Close();
  // What a crash writes to the terminal after the termios (the bytes are
  // copied; at most 64).
  void SetCrashReset(std::string_view bytes);

  // The ending signal noted, 0 when none.
  int EndSignal() const;
  bool ResizeNoted() const;
  // Empties the self-pipe and takes the resize note: true when there was one.
  bool TakeResize();
  // Read end of the self-pipe, -1 when not open.
  int Fd() const;

 private:
  struct sigaction oldActions_[NSIG];
};

}  // namespace yarchrn
