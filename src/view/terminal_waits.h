// Timed waits on the real terminal: for a key or for a while, drawing the
// screen first and ending at a signal as every other wait does.
#pragma once
#include "platform/terminal/terminal.h"
#include "view/console_surface.h"

namespace yarchrn {

class TerminalWaits : public Waits {
 public:
  explicit TerminalWaits(Terminal& terminal, int inputFd = 0) : terminal_(terminal), inputFd_(inputFd) {}
  std::optional<Key> KeyWithin(Keyboard& keyboard, int milliseconds) override;
  void Sleep(int milliseconds) override;

 private:
  // Waits in poll() for the input (when asked), a signal or the deadline.
  void WaitUntil(long long deadline, bool forInput);

  Terminal& terminal_;
  int inputFd_;
};

}  // namespace yarchrn
