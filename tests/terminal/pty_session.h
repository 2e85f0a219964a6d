// A program run in a pseudo-terminal, its output fed to a real terminal
// emulator (libvterm), for tests that look at the screen as a user would.
//
//   PtySession session(program, {.args = {"-CBBS.CFG"}, .cwd = dir});
//   ASSERT_TRUE(session.WaitForText("Command-line syntax:"));
//   session.Send("\x1b[A");              // Up, as xterm sends it
//   ASSERT_TRUE(session.WaitFor([&] { return session.At(3, 1).ch == U'x'; }));
//   auto status = session.WaitForExit();
//
// Type only once the program shows its first screen: a program that puts
// the terminal into raw mode discards what was typed before.
//
// Every wait is bounded by a timeout and returns false (or nothing) when it
// runs out, so a test fails instead of hanging. Output is read only while a
// wait (or Pump) runs; the screen is what the program sent up to then.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace yarchrn {
class ChildProcess;
}

namespace yarchrn::pty {

struct SessionOptions {
  std::vector<std::string> args{};  // after the program's name
  // "NAME=value" entries set on top of this process's environment; "NAME="
  // with nothing after it removes NAME. TERM defaults to xterm-256color and
  // LC_ALL to C.UTF-8 unless given here.
  std::vector<std::string> env{};
  std::string cwd{};  // empty: this process's current directory
  int rows = 25;
  int columns = 80;
};

// One cell of the emulated screen.
struct ScreenCell {
  char32_t ch = U' ';  // the first code point; blank for an empty cell
  int fg = -1;         // palette index 0-15, -1 for the terminal's default
  int bg = -1;         // palette index 0-15, -1 for the terminal's default
  bool bold = false;
  bool blink = false;
};

class PtySession {
 public:
  PtySession(const std::string& program, SessionOptions options = {});
  ~PtySession();  // kills the program if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types bytes as the terminal would send them.
  void Send(std::string_view bytes);
  // Changes the window size (the program gets SIGWINCH) and the emulator's.
  void Resize(int rows, int columns);
  void Signal(int signal);
  // Closes the terminal's side, as a closed window or a dropped line does.
  void HangUp();

  // Reads output for up to timeoutMs; true when something arrived.
  bool Pump(int timeoutMs);
  // Reads output until done() holds (checked after each read) or timeoutMs passes.
  bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);
  // Until the UTF-8 text appears anywhere on one row of the screen.
  bool WaitForText(const std::string& text, int timeoutMs = 5000);
  // Until no output has come for quietMs (at most timeoutMs in all).
  bool WaitForQuiet(int quietMs = 200, int timeoutMs = 5000);
  // Until the program ends, reading its output meanwhile: its wait status.
  std::optional<int> WaitForExit(int timeoutMs = 5000);

  // The screen (rows and columns from 1).
  ScreenCell At(int row, int column) const;
  std::string RowText(int row) const;  // UTF-8, trailing blanks removed
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursorVisible_; }

  // Every byte the program wrote so far.
  const std::string& Output() const { return output_; }
  // The terminal's settings before the program started, and now.
  const termios& InitialTermios() const { return initial_; }
  termios CurrentTermios() const;
  pid_t Pid() const { return pid_; }

 private:
  static int OnTermProp(int prop, void* value, void* user);

  int master_ = -1;
  std::unique_ptr<ChildProcess> child_;
  pid_t pid_ = -1;
  bool exited_ = false;
  bool ended_ = false;  // no more output can come
  int rows_;
  int columns_;
  termios initial_{};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  std::string output_;
};

// The fields of two termios settings that a program changes for raw mode.
bool SameTermios(const termios& a, const termios& b);

}  // namespace yarchrn::pty
