// The real terminal: raw mode, drawing the console model as the difference
// to what the terminal shows, and putting everything back on the way out.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/attribute.h"
#include "platform/cp437.h"

namespace yarchrn {
namespace {

// ---- Signals --------------------------------------------------------------
// Handlers only note the signal and wake the keyboard's poll() through the
// self-pipe; the main path acts on it. A crash cannot wait for that: its
// handler puts the termios and a prepared reset string back and dies.

volatile sig_atomic_t gEndSignal = 0;
volatile sig_atomic_t gResized = 0;
int gPipe[2] = {-1, -1};
int gOutFd = -1;
termios gSavedTermios;
char gEmergency[64];
volatile sig_atomic_t gEmergencyLength = 0;
// The terminal that draws now, for the drawing during work.
Terminal* gLive = nullptr;

constexpr std::array kEndSignals = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr std::array kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void Wake() {
  int saved = errno;
  char byte = 0;
  [[maybe_unused]] ssize_t n = write(gPipe[1], &byte, 1);
  errno = saved;
}

void OnEndSignal(int sig) {
  if (gEndSignal == 0) gEndSignal = sig;
  Wake();
}

void OnResize(int) {
  gResized = 1;
  Wake();
}

void OnCrash(int sig) {
  if (gOutFd >= 0) {
    tcsetattr(gOutFd, TCSANOW, &gSavedTermios);  // no waiting for output to drain here
    [[maybe_unused]] ssize_t n = write(gOutFd, gEmergency, static_cast<size_t>(gEmergencyLength));
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

// ---- Terminal facts ---------------------------------------------------------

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

long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// A row of the model that shows something on the terminal: a written cell
// with a glyph or a coloured background, or the visible cursor.
bool RowSeen(const Console& console, int row) {
  if (console.CursorVisible() && console.Row() == row) return true;
  for (int c = 1; c <= Console::kColumns; ++c) {
    if (!console.Written(row, c)) continue;
    const Cell& cell = console.At(row, c);
    if ((cell.ch != ' ' && cell.ch != 0 && cell.ch != 255) || Attribute(cell.attr).Background() != 0) return true;
  }
  return false;
}

// Where the prompt goes after the run: a fresh line below the 25 rows.
std::string EndingSequence(int rows) {
  std::string s = "\x1b[0m\x1b[?25h\x1b[?7h";
  if (rows > Console::kRows) {
    s += "\x1b[" + std::to_string(Console::kRows + 1) + "H";
  } else {
    s += "\x1b[" + std::to_string(rows) + "H\r\n";
  }
  return s;
}

}  // namespace

// ---- State ------------------------------------------------------------------

struct Terminal::State {
  explicit State(Console& c) : console(c) {}

  Console& console;
  bool active = false;
  bool dead = false;  // the terminal went away: nothing more is written
  bool restored = false;
  bool sixteenColours = true;
  std::array<std::string, 256> glyphs;
  struct sigaction oldActions[NSIG];

  int rows = Console::kRows;
  int columns = Console::kColumns;
  // At exactly 24 rows the terminal shows model rows top to top + 23: row 25
  // stays off it while it shows nothing, and once it does the picture moves
  // up one row, as the screen itself scrolls, so row 1 goes instead of the
  // newest row.
  int top = 1;
  int terminalRows = Console::kRows;  // model rows on the terminal: 25, or 24
  bool tooSmall = false;
  bool noteShown = false;
  bool wholeScreen = true;  // the next draw clears and sends every written cell
  bool firstDraw = true;    // nothing drawn yet: the terminal shows what it showed before the run

  // What the terminal shows now.
  std::array<std::array<Cell, Console::kColumns>, Console::kRows> shown{};
  std::array<std::array<bool, Console::kColumns>, Console::kRows> known{};  // shown[] holds
  int row = 0, column = 0;  // 0: unknown
  int fg = -1, bg = -1, blink = -1, bold = -1;  // -1: unknown
  int cursorVisible = -1;
  int beeps = 0;
  int redraws = 0;
  long long lastDraw = 0;
  size_t typeAhead = 0;

  std::string out;

  void Draw();
  void Resize();
  bool TakesMore() const;
  void ReadSize();
  void PrepareEmergency();
  void MoveTo(int r, int c);
  void SetAttribute(uint8_t attr);
  void DrawCells();
  void Flush();
};

void Terminal::State::ReadSize() {
  winsize ws{};
  if (ioctl(gOutFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    columns = ws.ws_col;
  } else {
    rows = Console::kRows;
    columns = Console::kColumns;
  }
  tooSmall = rows < kLeastRows || columns < Console::kColumns;
  terminalRows = rows < Console::kRows ? kLeastRows : Console::kRows;
  PrepareEmergency();
}

void Terminal::State::PrepareEmergency() {
  std::string s = EndingSequence(rows);
  gEmergencyLength = 0;
  std::memcpy(gEmergency, s.data(), s.size());
  gEmergencyLength = static_cast<sig_atomic_t>(s.size());
}

void Terminal::State::MoveTo(int r, int c) {
  if (r == row && c == column) return;
  auto csi = [this](int n, char final) {
    out += "\x1b[";
    if (n != 1) out += std::to_string(n);
    out += final;
  };
  if (r == row && column > 0) {
    if (c == 1) {
      out += '\r';
    } else if (c > column) {
      csi(c - column, 'C');
    } else {
      csi(column - c, 'D');
    }
  } else if (c == column && row > 0) {
    if (r > row) csi(r - row, 'B'); else csi(row - r, 'A');
  } else {
    out += "\x1b[";
    if (r != 1 || c != 1) out += std::to_string(r);
    if (c != 1) out += ";" + std::to_string(c);
    out += 'H';
  }
  row = r;
  column = c;
}

void Terminal::State::SetAttribute(uint8_t attr) {
  const Attribute want(attr);
  int wantFg = want.Foreground();
  int wantBg = want.Background();
  int wantBlink = want.Blinks();
  int wantBold = !sixteenColours && want.Bright();
  std::string params;
  auto add = [&params](int value) {
    if (!params.empty()) params += ';';
    params += std::to_string(value);
  };
  if (bold != wantBold) add(wantBold ? 1 : 22);
  if (fg != wantFg) add(want.ForegroundSgr(sixteenColours));
  if (bg != wantBg) add(want.BackgroundSgr());
  if (blink != wantBlink) add(wantBlink ? 5 : 25);
  if (!params.empty()) out += "\x1b[" + params + "m";
  fg = wantFg;
  bg = wantBg;
  blink = wantBlink;
  bold = wantBold;
}

void Terminal::State::DrawCells() {
  if (wholeScreen) {
    out += "\x1b[0m";
    if (firstDraw && terminalRows == Console::kRows) {
      // Row 25 keeps what the terminal showed on it (the command line, say)
      // until the program writes there; the rows above it and any rows
      // below it are cleared.
      out += "\x1b[" + std::to_string(Console::kRows - 1) + ";" + std::to_string(columns) + "H\x1b[1J";
      if (rows > Console::kRows) out += "\x1b[" + std::to_string(Console::kRows + 1) + "H\x1b[J";
    } else {
      out += "\x1b[H\x1b[2J";
    }
    row = column = 0;
    fg = bg = -1;
    blink = bold = 0;
    for (auto& knownRow : known) knownRow.fill(false);
  }
  for (int r = top; r < top + terminalRows; ++r) {
    const int at = r - top + 1;  // the terminal's row
    for (int c = 1; c <= Console::kColumns; ++c) {
      if (!console.Written(r, c)) continue;
      const Cell& want = console.At(r, c);
      Cell& have = shown[r - 1][c - 1];
      if (known[r - 1][c - 1] && have == want) continue;
      // A short gap of unchanged plain cells in the current colours is
      // cheaper to send again than to jump over.
      if (at == row && column > 0 && c > column && c - column <= 3) {
        bool same = true;
        for (int k = column; k < c && same; ++k) {
          const Cell& gap = shown[r - 1][k - 1];
          const Attribute colours(gap.attr);
          same = known[r - 1][k - 1] && gap.ch >= 32 && gap.ch < 127 && colours.Foreground() == fg &&
                 colours.Background() == bg && int{colours.Blinks()} == blink;
        }
        if (same) {
          for (int k = column; k < c; ++k) out += static_cast<char>(shown[r - 1][k - 1].ch);
          column = c;
        }
      }
      MoveTo(at, c);
      SetAttribute(want.attr);
      out += glyphs[want.ch];
      have = want;
      known[r - 1][c - 1] = true;
      // After column 80 where the terminal's cursor stands depends on its
      // width; the next cell is placed explicitly.
      column = c < Console::kColumns ? c + 1 : 0;
    }
  }
  wholeScreen = false;
  firstDraw = false;
}

void Terminal::State::Draw() {
  lastDraw = NowMs();
  if (tooSmall) {
    if (!noteShown) {
      out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
      out += kTooSmall;
      noteShown = true;
      wholeScreen = true;
      firstDraw = false;  // the note cleared the whole terminal
      row = column = 0;
      fg = bg = blink = bold = -1;
      cursorVisible = 0;
    }
    beeps = console.BeepCount();
    redraws = console.RedrawCount();
    Flush();
    return;
  }
  noteShown = false;
  if (console.RedrawCount() != redraws) {
    redraws = console.RedrawCount();
    wholeScreen = true;
    firstDraw = false;
  }
  const int wantTop = terminalRows == Console::kRows || !RowSeen(console, Console::kRows) ? 1 : 2;
  if (wantTop != top) {
    top = wantTop;
    wholeScreen = true;
    firstDraw = false;
  }
  const int cursorRow = console.Row() - top + 1;
  bool wantVisible = console.CursorVisible() && cursorRow >= 1 && cursorRow <= terminalRows;
  if (!wantVisible && cursorVisible != 0) {
    out += "\x1b[?25l";
    cursorVisible = 0;
  }
  DrawCells();
  if (console.BeepCount() != beeps) {
    out += '\a';
    beeps = console.BeepCount();
  }
  if (wantVisible) {
    MoveTo(cursorRow, std::min(console.Column(), Console::kColumns));
    if (cursorVisible != 1) {
      out += "\x1b[?25h";
      cursorVisible = 1;
    }
  }
  Flush();
}

void Terminal::State::Resize() {
  char buffer[64];
  while (read(gPipe[0], buffer, sizeof buffer) > 0) {
  }
  if (!gResized) return;
  gResized = 0;
  ReadSize();
  wholeScreen = true;
  Draw();
}

// The terminal has sent on what it was given and has room for more: a
// slow line (a serial console, a remote session) gets no new picture
// before it has taken the last.
bool Terminal::State::TakesMore() const {
  int queued = 0;
  if (ioctl(gOutFd, TIOCOUTQ, &queued) == 0 && queued > 0) return false;
  pollfd p{gOutFd, POLLOUT, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) != 0;
}

void Terminal::State::Flush() {
  size_t done = 0;
  while (done < out.size() && !dead) {
    ssize_t n = write(gOutFd, out.data() + done, out.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{gOutFd, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) dead = true;
    } else {
      dead = true;  // EIO, EPIPE: the terminal has gone away
    }
  }
  out.clear();
}

// ---- Terminal ---------------------------------------------------------------

Terminal::Terminal(Console& console) : state_(std::make_unique<State>(console)) {
  State& s = *state_;
  if (!isatty(STDOUT_FILENO) || gOutFd >= 0) return;
  termios saved;
  if (tcgetattr(STDOUT_FILENO, &saved) != 0) return;
  if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  gOutFd = STDOUT_FILENO;
  gSavedTermios = saved;
  gEndSignal = 0;
  gResized = 0;
  s.active = true;
  s.sixteenColours = HasSixteenColours();
  bool utf8 = LocaleIsUtf8();
  for (int code = 0; code < 256; ++code) {
    auto ch = static_cast<uint8_t>(code);
    s.glyphs[code] = utf8 ? Cp437ToUtf8(ch) : std::string(1, Cp437ToAscii(ch));
  }
  s.ReadSize();

  termios raw = saved;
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
  tcsetattr(gOutFd, TCSANOW, &raw);
  int typed = 0;
  if (isatty(STDIN_FILENO) && ioctl(STDIN_FILENO, FIONREAD, &typed) == 0 && typed > 0) {
    s.typeAhead = static_cast<size_t>(typed);
  }

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = OnEndSignal;
  for (int sig : kEndSignals) sigaction(sig, &action, &s.oldActions[sig]);
  action.sa_handler = OnResize;
  sigaction(SIGWINCH, &action, &s.oldActions[SIGWINCH]);
  action.sa_handler = OnCrash;
  action.sa_flags = SA_RESETHAND;
  for (int sig : kCrashSignals) sigaction(sig, &action, &s.oldActions[sig]);

  s.out = "\x1b[?7l";  // the terminal never wraps by itself
  s.Flush();
  gLive = this;
}

Terminal::~Terminal() { Restore(); }

bool Terminal::Active() const { return state_->active; }

void Terminal::Draw() {
  State& s = *state_;
  if (!s.active || s.restored || s.dead) return;
  s.Draw();
}

void Terminal::Restore() {
  State& s = *state_;
  if (!s.active || s.restored) return;
  Draw();
  s.restored = true;
  gLive = nullptr;
  s.out = EndingSequence(s.rows);
  s.Flush();
  // Keys typed while the run worked (the next command, say) are the
  // shell's: they stay.
  tcsetattr(gOutFd, TCSADRAIN, &gSavedTermios);
  for (int sig : kEndSignals) sigaction(sig, &s.oldActions[sig], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &s.oldActions[sig], nullptr);
  sigaction(SIGWINCH, &s.oldActions[SIGWINCH], nullptr);
  gOutFd = -1;
  close(gPipe[0]);
  close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

int Terminal::PendingSignal() const { return state_->active ? gEndSignal : 0; }

int Terminal::SignalFd() const { return state_->active && !state_->restored ? gPipe[0] : -1; }

void Terminal::HandleResize() {
  State& s = *state_;
  if (!s.active || s.restored) return;
  s.Resize();
}

bool Terminal::ShowsScreen() const { return state_->active && !state_->tooSmall; }

size_t Terminal::TypeAhead() const { return state_->typeAhead; }

void ShowBeforeStep() {
  if (gLive == nullptr) return;
  Terminal::State* s = gLive->state_.get();
  if (s->dead) return;
  if (gResized) s->Resize();
  if (s->TakesMore()) s->Draw();
}

void ShowWhileWorking() {
  if (gLive == nullptr) return;
  Terminal::State* s = gLive->state_.get();
  if (s->dead || NowMs() - s->lastDraw < kWorkDrawMs) return;
  s->lastDraw = NowMs();
  ShowBeforeStep();
}

std::string ScreenText(const Console& console) {
  std::string text;
  std::string blankRows;
  bool started = false;
  for (int r = 1; r <= Console::kRows; ++r) {
    Text row = console.RowText(r);
    size_t end = row.find_last_not_of(std::string(" \0", 2));
    if (end == Text::npos) {
      if (started) blankRows += '\n';
      continue;
    }
    text += blankRows + TextToUtf8(row.substr(0, end + 1)) + '\n';
    blankRows.clear();
    started = true;
  }
  return text;
}

std::string AttributeSgr(uint8_t attribute) {
  const Attribute colours(attribute);
  std::string sgr = "\x1B[0;";
  if (colours.Blinks()) sgr += "5;";
  sgr += std::to_string(colours.ForegroundSgr(true)) + ";" + std::to_string(colours.BackgroundSgr()) + "m";
  return sgr;
}

}  // namespace yarchrn
