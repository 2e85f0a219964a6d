// Waiting on the real terminal for a key or for a time, drawing first.
#include "view/terminal_waits.h"

#include <poll.h>

#include <algorithm>

#include "platform/run/monotonic.h"

namespace yarchrn {

void TerminalWaits::WaitUntil(long long deadline, bool forInput) {
  pollfd fds[2] = {{terminal_.SignalFd(), POLLIN, 0}, {inputFd_, POLLIN, 0}};
  const int timeout = static_cast<int>(std::max(0LL, deadline - MonotonicMs()));
  if (poll(fds, forInput ? 2 : 1, timeout) > 0 && fds[0].revents) {
    terminal_.HandleResize();
    if (int signal = terminal_.PendingSignal()) throw SignalEnd{signal};
  }
}

// PollKey reads what has come and draws the screen when no key waits; the
// end of the input ends the wait through it as it ends any other.
std::optional<Key> TerminalWaits::KeyWithin(Keyboard& keyboard, int milliseconds) {
  const long long deadline = MonotonicMs() + milliseconds;
  for (;;) {
    const std::optional<Key> key = keyboard.PollKey();
    if (key || MonotonicMs() >= deadline) return key;
    WaitUntil(deadline, true);
  }
}

void TerminalWaits::Sleep(int milliseconds) {
  terminal_.Draw();
  const long long deadline = MonotonicMs() + milliseconds;
  while (MonotonicMs() < deadline) WaitUntil(deadline, false);
  if (int signal = terminal_.PendingSignal()) throw SignalEnd{signal};
}

}  // namespace yarchrn
