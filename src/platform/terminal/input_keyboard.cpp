// Keys from standard input, a terminal or not, through the key decoder.
#include "platform/terminal/input_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <deque>

#include "platform/run/monotonic.h"
#include "platform/run/fatal.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_encoding.h"

namespace yarchrn {
namespace {

class InputKeyboard : public Keyboard {
 public:
  InputKeyboard(Terminal& terminal, int fd)
      : terminal_(terminal),
        fd_(fd),
        tty_(isatty(fd) == 1),
        escapeDelay_(EscapeDelayMs()),
        typeAhead_(tty_ && fd == 0 ? terminal.TypeAhead() : 0) {}

  std::optional<Key> PollKey() override {
    CheckSignal();
    Take(0);
    if (keys_.empty()) {
      EndOfInput();
      terminal_.Draw();
      return std::nullopt;
    }
    return Pop();
  }

  Key WaitKey() override {
    terminal_.Draw();
    for (;;) {
      CheckSignal();
      if (!keys_.empty()) return Pop();
      EndOfInput();
      int timeout = -1;
      if (decoder_.Pending()) timeout = static_cast<int>(std::max(0LL, lastInput_ + escapeDelay_ - MonotonicMs()));
      Take(timeout);
    }
  }

  void Flush() override {
    CheckSignal();
    Take(0);
    keys_.clear();
    decoder_.Reset();
  }

 private:
  Key Pop() {
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }

  void CheckSignal() {
    if (int sig = terminal_.PendingSignal()) throw SignalEnd{sig};
  }

  // Nothing left to read and no key waiting: a terminal that answers with an
  // end of file has hung up; redirected input has simply run out.
  void EndOfInput() {
    if (!ended_ || !keys_.empty()) return;
    if (tty_) throw SignalEnd{SIGHUP};
    Fatal("Input past end of file", "WaitKey",
          {{}, "while waiting for a key: the editor needs a terminal, or keys on standard input"});
  }

  // Reads what is there, waiting up to timeoutMs (-1: no limit) for input or
  // a signal; resolves a lone Esc once it has waited long enough.
  void Take(int timeoutMs) {
    if (!ended_) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {terminal_.SignalFd(), POLLIN, 0}};
      int ready = poll(fds, 2, timeoutMs);
      if (ready > 0 && fds[1].revents) {
        terminal_.HandleResize();
        CheckSignal();
      }
      if (ready > 0 && fds[0].revents) Read();
    }
    if (decoder_.Pending() && (ended_ || MonotonicMs() - lastInput_ >= escapeDelay_)) Append(decoder_.Expire());
  }

  void Read() {
    char buffer[4096];
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      ended_ = true;
      return;
    }
    lastInput_ = MonotonicMs();
    std::string_view bytes(buffer, static_cast<size_t>(n));
    if (typeAhead_ > 0) {
      const size_t early = std::min(typeAhead_, bytes.size());
      Append(decoder_.FeedTypeAhead(bytes.substr(0, early)));
      typeAhead_ -= early;
      bytes.remove_prefix(early);
    }
    if (!bytes.empty()) Append(decoder_.Feed(bytes));
  }

  // While the terminal shows only the note asking for a larger window, a
  // typed key would act where nobody sees it: it is refused with a beep.
  // Ctrl+L still redraws; Ctrl+C is a signal at a terminal, never a key.
  void Append(const std::vector<Key>& keys) {
    for (const Key& key : keys) {
      if (tty_ && terminal_.Active() && !terminal_.ShowsScreen() && key != kKeyRedraw) {
        terminal_.Beep();
        continue;
      }
      keys_.push_back(key);
    }
  }

  Terminal& terminal_;
  int fd_;
  bool tty_;
  int escapeDelay_;
  // A line feed is Enter unless the terminal is in raw mode, where Enter
  // sends CR: keys from a file, and a terminal left to its line discipline
  // (standard output redirected), which turns Enter into a line feed.
  KeyDecoder decoder_{TerminalIsUtf8(), !tty_ || !terminal_.Active()};
  std::deque<Key> keys_;
  bool ended_ = false;
  long long lastInput_ = 0;
  size_t typeAhead_;  // bytes still to read that were typed before raw mode
};

}  // namespace

std::unique_ptr<Keyboard> MakeInputKeyboard(Terminal& terminal, int inputFd) {
  return std::make_unique<InputKeyboard>(terminal, inputFd);
}

}  // namespace yarchrn
