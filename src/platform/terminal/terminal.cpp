// The real terminal: raw mode, its size, sending the screen difference in one
// write, and putting everything back on the way out.
#include "platform/terminal/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/run/monotonic.h"
#include "platform/terminal/ansi_writer.h"
#include "platform/codes/attribute.h"
#include "platform/terminal/screen_diff.h"
#include "platform/terminal/terminal_encoding.h"

namespace yarchrn {
namespace {

// The terminal that draws now, for the drawing during work.
Terminal* gLive = nullptr;

// Terminals known to have only 8 foreground colours; bright ones become bold.
bool HasSixteenColours() {
  const char* term = std::getenv("TERM");
  if (!term || !*term) return false;
  std::string t = term;
  if (t.find("256color") != std::string::npos || t.find("16color") != std::string::npos ||
      t.find("direct") != std::string::npos)
    return true;
  for (const char* eight : {"linux", "ansi", "cons25", "dumb", "xterm-color", "sun", "pcansi"}) {
    if (t == eight) return false;
  }
  // vt100, vt220 and the like
  return !(t.size() > 2 && t.rfind("vt", 0) == 0 && std::isdigit(static_cast<unsigned char>(t[2])));
}

constexpr char kTooSmall[] = "Please make the window at least 80 x 24";

// 80 x 24 is the default window of most terminal emulators; it shows every
// screen, since the program writes row 25 of the model only rarely.
constexpr int kLeastRows = Console::kRows - 1;

// Drawing while work goes on: a picture at most this often.
constexpr long long kWorkDrawMs = 50;

}  // namespace

// ---- State ------------------------------------------------------------------

struct Terminal::State {
  explicit State(Console& c) : console(c) {}

  Console& console;
  int fd = STDOUT_FILENO;
  bool active = false;
  bool restored = false;
  termios saved{};
  SignalHandlers signals;
  AnsiWriter writer;

  int rows = Console::kRows;
  int columns = Console::kColumns;
  int terminalRows = Console::kRows;  // model rows on the terminal: 25, or 24
  bool tooSmall = false;
  bool noteShown = false;
  bool wholeScreen = true;  // the next draw clears and sends every written cell
  bool firstDraw = true;    // nothing drawn yet: the terminal shows what it showed before the run

  ScreenDiff diff;  // what the terminal shows now
  int beeps = 0;
  int redraws = 0;
  long long lastDraw = 0;
  size_t typeAhead = 0;

  void Draw();
  void Resize();
  bool TakesMore() const;
  void ReadSize();
  void ShowNote();
  void EraseForWholeScreen(int top);
  void DrawCells(int top);
};

void Terminal::State::ReadSize() {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    columns = ws.ws_col;
  } else {
    rows = Console::kRows;
    columns = Console::kColumns;
  }
  tooSmall = rows < kLeastRows || columns < Console::kColumns;
  terminalRows = rows < Console::kRows ? kLeastRows : Console::kRows;
  signals.SetCrashReset(AnsiWriter::Ending(rows, writer.PastesBracketed()));
}

void Terminal::State::ShowNote() {
  writer.Forget();
  writer.ResetAttributes();
  writer.ShowCursor(false);
  writer.EraseScreen();
  writer.Write(kTooSmall);
  noteShown = true;
  wholeScreen = true;
  firstDraw = false;  // the note cleared the whole terminal
}

void Terminal::State::EraseForWholeScreen(int top) {
  writer.Forget();
  writer.ResetAttributes();  // erased cells take the terminal's own background
  if (firstDraw && terminalRows == Console::kRows) {
    // Row 25 keeps what the terminal showed on it (the command line, say)
    // until the program writes there; the rows above it and any rows below
    // it are cleared.
    writer.EraseUpTo(Console::kRows - 1, columns);
    if (rows > Console::kRows) writer.EraseFrom(Console::kRows + 1);
  } else {
    writer.EraseScreen();
  }
  diff.Clear(top, terminalRows);
}

void Terminal::State::DrawCells(int top) {
  if (wholeScreen) EraseForWholeScreen(top);
  for (const CellRun& run : diff.Next(console, {writer.Row(), writer.Column(), writer.ColoursInForce()})) {
    writer.MoveTo(run.row, run.column);
    for (const Cell& cell : run.cells) {
      writer.SetAttribute(Attribute(cell.attr));
      writer.Put(cell.ch);
    }
  }
  wholeScreen = false;
  firstDraw = false;
}

void Terminal::State::Draw() {
  lastDraw = MonotonicMs();
  if (console.PastesMarked() != writer.PastesBracketed()) {
    writer.BracketPastes(console.PastesMarked());
    signals.SetCrashReset(AnsiWriter::Ending(rows, writer.PastesBracketed()));
  }
  if (tooSmall) {
    if (!noteShown) ShowNote();
    beeps = console.BeepCount();
    redraws = console.RedrawCount();
    writer.Flush();
    return;
  }
  noteShown = false;
  if (console.RedrawCount() != redraws) {
    redraws = console.RedrawCount();
    wholeScreen = true;
    firstDraw = false;
  }
  const int top = ScreenDiff::TopFor(console, terminalRows);
  if (top != diff.Top()) {
    wholeScreen = true;
    firstDraw = false;
  }
  const int cursorRow = console.Row() - top + 1;
  bool wantVisible = console.CursorVisible() && cursorRow >= 1 && cursorRow <= terminalRows;
  if (!wantVisible) writer.ShowCursor(false);
  DrawCells(top);
  if (console.BeepCount() != beeps) {
    writer.Beep();
    beeps = console.BeepCount();
  }
  if (wantVisible) {
    writer.MoveTo(cursorRow, std::min(console.Column(), Console::kColumns));
    writer.ShowCursor(true);
  }
  writer.Flush();
}

void Terminal::State::Resize() {
  if (!signals.TakeResize()) return;
  ReadSize();
  wholeScreen = true;
  Draw();
}

// The terminal has sent on what it was given and has room for more: a
// slow line (a serial console, a remote session) gets no new picture
// before it has taken the last.
bool Terminal::State::TakesMore() const {
  int queued = 0;
  if (ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0) return false;
  pollfd p{fd, POLLOUT, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) != 0;
}

// ---- Terminal ---------------------------------------------------------------

Terminal::Terminal(Console& console) : state_(std::make_unique<State>(console)) {
  State& s = *state_;
  if (!isatty(s.fd)) return;
  if (tcgetattr(s.fd, &s.saved) != 0) return;
  if (!s.signals.Open(s.fd, s.saved)) return;
  s.active = true;
  s.writer.Open(s.fd, TerminalIsUtf8(), HasSixteenColours());
  s.ReadSize();

  termios raw = s.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  // Ctrl+C interrupts, as everywhere on Linux, and the line discipline
  // keeps it one even while the program works and reads no key; Ctrl+Z and
  // Ctrl+\ are keys (which the editor refuses), not signals. Nothing typed
  // or drawn is thrown away when it strikes.
  raw.c_lflag |= ISIG | NOFLSH;
  raw.c_cc[VINTR] = 3;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Keys typed while the program started stay in the input queue; they are
  // the first keys read.
  tcsetattr(s.fd, TCSANOW, &raw);
  int typed = 0;
  if (isatty(STDIN_FILENO) && ioctl(STDIN_FILENO, FIONREAD, &typed) == 0 && typed > 0) {
    s.typeAhead = static_cast<size_t>(typed);
  }

  s.signals.Install();
  s.writer.AutoWrap(false);  // the terminal never wraps by itself
  s.writer.Flush();
  gLive = this;
}

Terminal::~Terminal() { Restore(); }

bool Terminal::Active() const { return state_->active; }

void Terminal::Draw() {
  State& s = *state_;
  if (!s.active || s.restored || s.writer.Dead()) return;
  s.Draw();
}

void Terminal::Restore() {
  State& s = *state_;
  if (!s.active || s.restored) return;
  Draw();
  s.restored = true;
  gLive = nullptr;
  s.writer.Write(AnsiWriter::Ending(s.rows, s.writer.PastesBracketed()));
  s.writer.Flush();
  // Keys typed while the run worked (the next command, say) are the
  // shell's: they stay.
  tcsetattr(s.fd, TCSADRAIN, &s.saved);
  s.signals.Close();
}

int Terminal::PendingSignal() const { return state_->active ? state_->signals.EndSignal() : 0; }

int Terminal::SignalFd() const { return state_->active && !state_->restored ? state_->signals.Fd() : -1; }

void Terminal::HandleResize() {
  State& s = *state_;
  if (!s.active || s.restored) return;
  s.Resize();
}

void Terminal::Beep() {
  State& s = *state_;
  if (!s.active || s.restored || s.writer.Dead()) return;
  s.writer.Beep();
  s.writer.Flush();
}

bool Terminal::ShowsScreen() const { return state_->active && !state_->tooSmall; }

size_t Terminal::TypeAhead() const { return state_->typeAhead; }

void ShowBeforeStep() {
  if (gLive == nullptr) return;
  Terminal::State* s = gLive->state_.get();
  if (s->writer.Dead()) return;
  if (s->signals.ResizeNoted()) s->Resize();
  if (s->TakesMore()) s->Draw();
}

void ShowWhileWorking() {
  if (gLive == nullptr) return;
  Terminal::State* s = gLive->state_.get();
  if (s->writer.Dead() || MonotonicMs() - s->lastDraw < kWorkDrawMs) return;
  s->lastDraw = MonotonicMs();
  ShowBeforeStep();
}

bool ScreenIsShown() { return gLive != nullptr && gLive->ShowsScreen(); }

void PauseUnlessSignalled(int ms) {
  const int fd = gLive != nullptr ? gLive->SignalFd() : -1;
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, fd >= 0 ? 1 : 0, ms) > 0) {
    gLive->HandleResize();
    if (const int signal = gLive->PendingSignal()) throw SignalEnd{signal};
  }
}

}  // namespace yarchrn
