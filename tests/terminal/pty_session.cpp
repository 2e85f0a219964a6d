// The pseudo-terminal session: a child on a pseudo-terminal, and a libvterm
// screen of what it writes.
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/codes/cp437.h"
#include "support/child_process.h"

namespace yarchrn::pty {
namespace {

long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

Environment ChildEnvironment(const std::vector<std::string>& changes) {
  Environment environment;
  environment.Set("TERM", "xterm-256color").Set("LC_ALL", "C.UTF-8").Unset("COLUMNS").Unset("LINES");
  for (const std::string& change : changes) {
    size_t eq = change.find('=');
    if (eq == std::string::npos) continue;
    if (eq + 1 == change.size()) environment.Unset(change.substr(0, eq));
    else environment.Set(change.substr(0, eq), change.substr(eq + 1));
  }
  return environment;
}

int PaletteIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // a direct colour: never sent by the program
}

}  // namespace

PtySession::PtySession(const std::string& program, SessionOptions options)
    : rows_(options.rows), columns_(options.columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  tcgetattr(master_, &initial_);
  // The program gets only its own side of the terminal.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  try {
    child_ = std::make_unique<ChildProcess>(ChildSetup{.program = program,
                                                       .args = options.args,
                                                       .directory = options.cwd,
                                                       .environment = ChildEnvironment(options.env),
                                                       .terminal = slave});
  } catch (...) {
    close(slave);
    close(master_);
    throw;
  }
  pid_ = child_->Pid();

  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    return OnTermProp(prop, value, user);
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
  child_.reset();  // killed and collected if it still runs
  if (master_ >= 0) close(master_);
  if (vt_) vterm_free(vt_);
}

int PtySession::OnTermProp(int prop, void* value, void* user) {
  auto* self = static_cast<PtySession*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = static_cast<VTermValue*>(value)->boolean;
  return 1;
}

void PtySession::Send(std::string_view bytes) {
  size_t done = 0;
  while (master_ >= 0 && done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

void PtySession::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::Signal(int signal) { child_->Signal(signal); }

void PtySession::HangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

bool PtySession::Pump(int timeoutMs) {
  if (master_ < 0 || ended_) return false;
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char buffer[8192];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return false;
  if (n <= 0) {
    ended_ = true;  // EIO: every program side of the terminal is closed
    return false;
  }
  output_.append(buffer, static_cast<size_t>(n));
  vterm_input_write(vt_, buffer, static_cast<size_t>(n));
  return true;
}

bool PtySession::WaitFor(const std::function<bool()>& done, int timeoutMs) {
  long long end = NowMs() + timeoutMs;
  while (!done()) {
    long long left = end - NowMs();
    if (left <= 0) return false;
    Pump(static_cast<int>(std::min(left, 50LL)));
    if (ended_) return done();
  }
  return true;
}

bool PtySession::WaitForText(const std::string& text, int timeoutMs) {
  return WaitFor(
      [&] {
        for (int r = 1; r <= rows_; ++r) {
          if (RowText(r).find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeoutMs);
}

bool PtySession::WaitForQuiet(int quietMs, int timeoutMs) {
  long long end = NowMs() + timeoutMs;
  while (NowMs() < end) {
    if (!Pump(quietMs)) return true;
    if (ended_) return true;
  }
  return false;
}

std::optional<int> PtySession::WaitForExit(int timeoutMs) {
  long long end = NowMs() + timeoutMs;
  for (;;) {
    const std::optional<ChildEnd> ended = exited_ ? std::nullopt : child_->WaitFor(0);
    if (ended) {
      exited_ = true;
      while (Pump(0)) {
      }
      return ended->waitStatus;
    }
    long long left = end - NowMs();
    if (left <= 0 || exited_) return std::nullopt;
    if (!Pump(static_cast<int>(std::min(left, 20LL))) && ended_) {
      // The output is over; the program is ending or has handed the terminal on.
      pollfd none{-1, 0, 0};
      poll(&none, 0, static_cast<int>(std::min(left, 5LL)));
    }
  }
}

ScreenCell PtySession::At(int row, int column) const {
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  vterm_screen_get_cell(screen_, pos, &cell);
  ScreenCell out;
  out.ch = cell.chars[0] ? cell.chars[0] : U' ';
  out.fg = PaletteIndex(cell.fg, true);
  out.bg = PaletteIndex(cell.bg, false);
  out.bold = cell.attrs.bold;
  out.blink = cell.attrs.blink;
  return out;
}

std::string PtySession::RowText(int row) const {
  std::string text;
  for (int c = 1; c <= columns_; ++c) text += yarchrn::Utf8Of(At(row, c).ch);
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

int PtySession::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int PtySession::CursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

termios PtySession::CurrentTermios() const {
  termios now{};
  if (master_ >= 0) tcgetattr(master_, &now);
  return now;
}

bool SameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

}  // namespace yarchrn::pty
