// The editor seen from its terminal: how many bytes the program writes for
// the first screen, for each typed character and for each cursor key, and
// how much CPU it uses while it waits for a key. Prints figures; asserts
// nothing.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The editor on a pseudo-terminal of 80 x 25; fd is the terminal's side.
struct Session {
  std::optional<yarchrn::ChildProcess> child;
  int fd = -1;
};

void Start(Session& s, const fs::path& dir) {
  struct winsize size = {};
  size.ws_row = 25;
  size.ws_col = 80;
  yarchrn::ChildSetup setup{.program = YARCHRN_BINARY, .args = {"-Cbbs.cfg"}, .directory = dir};
  setup.environment.Set("TERM", "xterm-256color").Set("LC_ALL", "C.UTF-8");
  if (openpty(&s.fd, &setup.terminal, nullptr, nullptr, &size) != 0) {
    std::perror("openpty");
    std::exit(1);
  }
  fcntl(s.fd, F_SETFD, FD_CLOEXEC);
  try {
    s.child.emplace(setup);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "%s\n", error.what());
    std::exit(1);
  }
}

// Reads what the program writes until it has been quiet for quietMs.
size_t Drain(int fd, int quietMs) {
  size_t total = 0;
  char buf[65536];
  for (;;) {
    struct pollfd p = {fd, POLLIN, 0};
    const int ready = poll(&p, 1, quietMs);
    if (ready <= 0) return total;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return total;
    total += static_cast<size_t>(n);
  }
}

void Send(int fd, const std::string& bytes) {
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::perror("write");
    std::exit(1);
  }
}

// Average bytes written per key over the given keys, each answered in full
// before the next is sent.
double BytesPerKey(int fd, const std::vector<std::string>& keys) {
  size_t total = 0;
  for (const std::string& k : keys) {
    Send(fd, k);
    total += Drain(fd, 80);
  }
  return static_cast<double>(total) / static_cast<double>(keys.size());
}

double CpuMilliseconds(pid_t pid) {
  clockid_t clock;
  struct timespec t;
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0) {
    std::perror("process CPU clock");
    std::exit(1);
  }
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main() {
  std::optional<yarchrn::TempDir> made;
  try {
    made.emplace("editor-bench");
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  const fs::path dir = made->Path();
  std::ofstream(dir / "bbs.cfg", std::ios::binary) << "Bench BBS\r\nSysop\r\n1\r\n2\r\nNEWS\r\n";
  std::ofstream(dir / "NEWS", std::ios::binary) << "old news\r\n";

  Session s;
  Start(s, dir);
  const size_t firstScreen = Drain(s.fd, 400);

  Send(s.fd, "Bench title\r");
  Drain(s.fd, 200);

  std::vector<std::string> letters;
  for (int i = 0; i < 60; ++i) letters.push_back(std::string(1, static_cast<char>('a' + i % 26)));
  const double perChar = BytesPerKey(s.fd, letters);

  std::vector<std::string> cursorKeys;
  for (int i = 0; i < 10; ++i) {
    for (const char* k : {"\x1b[C", "\x1b[B", "\x1b[D", "\x1b[A"}) cursorKeys.push_back(k);
  }
  const double perCursor = BytesPerKey(s.fd, cursorKeys);

  const double cpuBefore = CpuMilliseconds(s.child->Pid());
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const double cpuAfter = CpuMilliseconds(s.child->Pid());

  // Leave through the menu's abort.
  Send(s.fd, "\x1b");
  Drain(s.fd, 200);
  Send(s.fd, "a\r");
  Drain(s.fd, 200);
  const yarchrn::ChildEnd end = s.child->Wait();
  close(s.fd);

  std::printf("editor through a pseudo-terminal (80 x 25, xterm-256color, UTF-8)\n");
  std::printf("  first screen (form and title field):  %zu bytes\n", firstScreen);
  std::printf("  per typed character (60 keys):        %.1f bytes\n", perChar);
  std::printf("  per cursor key (40 arrows):           %.1f bytes\n", perCursor);
  std::printf("  CPU while idle for 5 s:               %.3f ms (%.1f ms used in all before)\n", cpuAfter - cpuBefore,
              cpuBefore);
  std::printf("  exit status after abort:              %d\n", end.status);
  return 0;
}
