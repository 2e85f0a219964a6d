// Signal handlers that note and wake, and the crash reset.
#include "platform/run/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace yarchrn {
namespace {

// What the handlers see: only these, and only sig_atomic_t notes and write().
volatile sig_atomic_t gEndSignal = 0;
volatile sig_atomic_t gResized = 0;
int gPipe[2] = {-1, -1};
int gTerminalFd = -1;
termios gSavedTermios;
char gCrashReset[64];
volatile sig_atomic_t gCrashResetLength = 0;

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
  if (gTerminalFd >= 0) {
    tcsetattr(gTerminalFd, TCSANOW, &gSavedTermios);  // no waiting for output to drain here
    [[maybe_unused]] ssize_t n = write(gTerminalFd, gCrashReset, static_cast<size_t>(gCrashResetLength));
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

bool SignalHandlers::Open(int terminalFd, const termios& saved) {
  if (gTerminalFd >= 0) return false;
  if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  gTerminalFd = terminalFd;
  gSavedTermios = saved;
  gEndSignal = 0;
  gResized = 0;
  return true;
}

void SignalHandlers::Install() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = OnEndSignal;
  for (int sig : kEndSignals) sigaction(sig, &action, &oldActions_[sig]);
  action.sa_handler = OnResize;
  sigaction(SIGWINCH, &action, &oldActions_[SIGWINCH]);
  action.sa_handler = OnCrash;
  action.sa_flags = SA_RESETHAND;
  for (int sig : kCrashSignals) sigaction(sig, &action, &oldActions_[sig]);
}

void SignalHandlers::Close() {
  for (int sig : kEndSignals) sigaction(sig, &oldActions_[sig], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &oldActions_[sig], nullptr);
  sigaction(SIGWINCH, &oldActions_[SIGWINCH], nullptr);
  gTerminalFd = -1;
  close(gPipe[0]);
  close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

void SignalHandlers::SetCrashReset(std::string_view bytes) {
  const size_t length = std::min(bytes.size(), sizeof gCrashReset);
  gCrashResetLength = 0;
  std::memcpy(gCrashReset, bytes.data(), length);
  gCrashResetLength = static_cast<sig_atomic_t>(length);
}

int SignalHandlers::EndSignal() const { return gEndSignal; }

bool SignalHandlers::ResizeNoted() const { return gResized != 0; }

bool SignalHandlers::TakeResize() {
  char buffer[64];
  while (read(gPipe[0], buffer, sizeof buffer) > 0) {
  }
  if (!gResized) return false;
  gResized = 0;
  return true;
}

int SignalHandlers::Fd() const { return gPipe[0]; }

}  // namespace yarchrn
