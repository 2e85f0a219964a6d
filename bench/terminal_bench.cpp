// Terminal figures: bytes sent for a first full screen, for one changed
// cell after a key, and CPU time used while waiting idle for a key. A child
// process draws on a pseudo-terminal; this process counts what arrives.
//
// Then an -F run in front of 256 MB of old news at a terminal: the bytes and
// the writes that reach the terminal while it works, and its time beside the
// same run without a terminal (nothing drawn), alternating run by run, each
// from fresh news and a synced page cache.
//
// Usage: bench_terminal_bench [directory for the -F runs]   (default: under /tmp)
// The disk's flushes vary from run to run far more than drawing costs; on a
// busy machine give a tmpfs directory (/dev/shm) to see the drawing's share.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/terminal/input_keyboard.h"
#include "platform/terminal/terminal.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace yarchrn;

namespace {

constexpr int kIdleSeconds = 5;

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
         usage.ru_stime.tv_usec / 1e3;
}

// An editor-like screen: blue background, a double frame, text, a status row.
void TypicalScreen(Console& console) {
  console.SetColours(7, 1);
  console.ClearScreen();
  console.SetColours(14, 1);
  console.MoveCursor(2, 1);
  console.PrintText("\xc9" + std::string(78, '\xcd') + "\xbb");
  for (int row = 3; row <= 20; ++row) {
    console.MoveCursor(row, 1);
    console.SetColours(14, 1);
    console.PrintText("\xba");
    console.SetColours(15, 1);
    console.PrintText(std::string(" Line of news text for the callers of the board, row ") + std::to_string(row));
    console.MoveCursor(row, 80);
    console.SetColours(14, 1);
    console.PrintText("\xba");
  }
  console.MoveCursor(21, 1);
  console.PrintText("\xc8" + std::string(78, '\xcd') + "\xbc");
  console.MoveCursor(25, 1);
  console.SetColours(0, 7);
  console.PrintText(" Esc menu   F1 help" + std::string(61, ' '));
}

// Every pair of colours, blinking and not, a new pair every four cells.
void ColourChart(Console& console) {
  for (int row = 1; row <= 25; ++row) {
    console.MoveCursor(row, 1);
    for (int block = 0; block < 20; ++block) {
      console.SetColours((row * 20 + block) % 32, block % 8);
      console.PrintText(row == 25 && block == 19 ? " \xb0\xb1\xb2" : " Ab\xdb");
    }
  }
}

// Every cell a box glyph in a colour other than its neighbour's.
void WorstScreen(Console& console) {
  for (int row = 1; row <= 25; ++row) {
    console.MoveCursor(row, 1);
    for (int column = 1; column <= 80; ++column) {
      console.SetColours((row + column) % 32, column % 8);
      console.PrintText("\xce");
    }
  }
}

// Each figure is announced on syncFd; the child goes on once this process
// has counted it (a byte on ackFd).
void Child(int syncFd, int ackFd) {
  auto phase = [syncFd, ackFd](const std::string& line) {
    std::string text = line + "\n";
    char ack;
    if (write(syncFd, text.data(), text.size()) < 0 || read(ackFd, &ack, 1) != 1) std::_Exit(2);
  };
  {
    Console typical;
    Terminal terminal(typical);
    TypicalScreen(typical);
    typical.MoveCursor(5, 30, Cursor::Shown);
    terminal.Draw();
    phase("full screen, editor-like");
    typical.SetColours(15, 1);
    typical.PrintText("z");
    terminal.Draw();
    phase("one typed character (cell + cursor)");
    typical.MoveCursor(25, 70);
    typical.SetColours(28, 4);
    typical.PrintText("X");
    typical.MoveCursor(5, 31);
    terminal.Draw();
    phase("one cell far from the cursor, new colours");
    auto keyboard = MakeInputKeyboard(terminal);
    double before = CpuMs();
    keyboard->WaitKey();
    phase("cpu " + std::to_string(CpuMs() - before));
  }
  {
    Console chart;
    Terminal terminal(chart);
    ColourChart(chart);
    terminal.Draw();
    phase("full screen, colour chart (new colours every 4 cells)");
  }
  {
    Console worst;
    Terminal terminal(worst);
    WorstScreen(worst);
    terminal.Draw();
    phase("full screen, every cell a new colour and a line glyph");
  }
}

// Bytes that arrive until the terminal has been quiet for quietMs.
size_t Drain(int master, int quietMs) {
  size_t total = 0;
  char buffer[65536];
  pollfd p{master, POLLIN, 0};
  while (poll(&p, 1, quietMs) > 0) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
  return total;
}

// ---- An -F run at a terminal ------------------------------------------------

namespace fs = std::filesystem;
using yarchrn::bench::Median;

constexpr size_t kOldNewsMegabytes = 256;
constexpr int kRounds = 9;

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;  // the program's user and system time
  size_t bytes = 0;  // what reached the terminal
  int status = -1;
};

// The program with -F in dir; at a pseudo-terminal of 80 x 25, or with all
// three standard files on /dev/null. env: "NAME=value" entries added.
Run Install(const fs::path& dir, bool atTerminal, const std::vector<std::string>& env = {}) {
  yarchrn::ChildSetup setup{.program = YARCHRN_BINARY, .args = {"-Cbbs.cfg", "-Fnews.txt"}, .directory = dir};
  for (const std::string& entry : env) {
    const size_t equals = entry.find('=');
    setup.environment.Set(entry.substr(0, equals), entry.substr(equals + 1));
  }
  Run run;
  const auto start = std::chrono::steady_clock::now();
  int master = -1;
  if (atTerminal) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master, &setup.terminal, nullptr, nullptr, &size) != 0) return run;
    fcntl(master, F_SETFD, FD_CLOEXEC);
  }
  try {
    yarchrn::ChildProcess child(setup);
    if (atTerminal) {
      char buffer[65536];
      for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the program has ended
        run.bytes += static_cast<size_t>(n);
      }
    }
    const yarchrn::ChildEnd end = child.Wait();
    run.status = end.status;
    run.cpuSeconds = end.cpuSeconds;
  } catch (const std::runtime_error&) {
  }
  if (master >= 0) close(master);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}

void FreshNews(const fs::path& dir) {
  fs::copy_file(dir / "OLD", dir / "NEWS", fs::copy_options::overwrite_existing);
  sync();
}

bool InstallAtATerminal(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  yarchrn::bench::WriteBoard(dir);
  {
    std::ofstream old(dir / "OLD", std::ios::binary);
    std::string line = "@X0FOld news from an earlier run of the board, kept behind the new block.\r\n";
    std::string chunk;
    while (chunk.size() < (1u << 20)) chunk += line;
    for (size_t written = 0; written < (kOldNewsMegabytes << 20);) {
      const size_t n = std::min(chunk.size(), (kOldNewsMegabytes << 20) - written);
      old.write(chunk.data(), static_cast<std::streamsize>(n));
      written += n;
    }
  }
  std::printf("-F run in front of %zu MB of old news\n", kOldNewsMegabytes);

#ifdef YARCHRN_INJECT_LIBRARY
  // One run under the fault library, which counts the writes to the terminal.
  FreshNews(dir);
  const std::string report = (dir / "report").string();
  const Run counted = Install(dir, true,
                              {"LD_PRELOAD=" YARCHRN_INJECT_LIBRARY, "YARCHRN_FAULT_REPORT=" + report});
  std::ifstream in(report);
  std::string line;
  long writes = -1;
  long long bytes = -1;
  while (std::getline(in, line)) {
    if (std::sscanf(line.c_str(), "terminal writes %ld bytes %lld", &writes, &bytes) == 2) break;
  }
  if (counted.status != 0) std::printf("  counted run failed: status %d\n", counted.status);
  std::printf("  at a terminal: %ld writes, %lld bytes written by the program (%zu bytes arrived)\n", writes, bytes,
              counted.bytes);
#endif

  std::vector<double> terminal, headless, terminalCpu, headlessCpu;
  size_t bytesArrived = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Which goes first changes every round, so that neither always follows
    // the other's writes.
    Run shown, plain;
    for (bool terminalNow : {round % 2 == 0, round % 2 != 0}) {
      FreshNews(dir);
      (terminalNow ? shown : plain) = Install(dir, terminalNow);
    }
    if (shown.status != 0 || plain.status != 0) {
      std::printf("  run failed: at a terminal status %d, without one status %d\n", shown.status, plain.status);
      return false;
    }
    terminal.push_back(shown.seconds);
    headless.push_back(plain.seconds);
    terminalCpu.push_back(shown.cpuSeconds);
    headlessCpu.push_back(plain.cpuSeconds);
    bytesArrived = std::max(bytesArrived, shown.bytes);
  }
  const double withScreen = Median(terminal), without = Median(headless);
  auto spread = [](const std::vector<double>& v) {
    return std::to_string(*std::min_element(v.begin(), v.end())).substr(0, 5) + " to " +
           std::to_string(*std::max_element(v.begin(), v.end())).substr(0, 5) + " s";
  };
  std::printf("  runs at a terminal %s, without one %s\n", spread(terminal).c_str(), spread(headless).c_str());
  const double cpuWith = Median(terminalCpu), cpuWithout = Median(headlessCpu);
  std::printf("  CPU time: at a terminal %.3f s, without one %.3f s, ratio %.4f\n", cpuWith, cpuWithout,
              cpuWith / cpuWithout);
  std::printf("  %d rounds: at a terminal %.3f s, without one %.3f s, ratio %.4f (goal <= 1.01); "
              "at most %zu bytes reached the terminal\n",
              kRounds, withScreen, without, withScreen / without, bytesArrived);
  fs::remove_all(dir);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  int sync[2], ack[2];
  if (pipe(sync) != 0 || pipe(ack) != 0) return 1;
  yarchrn::ChildSetup drawing{.body = [&] {
    close(master);
    close(sync[0]);
    close(ack[1]);
    Child(sync[1], ack[0]);
    return 0;
  }};
  if (openpty(&master, &drawing.terminal, nullptr, nullptr, &size) != 0) return 1;
  std::optional<yarchrn::ChildProcess> child;
  try {
    child.emplace(drawing);
  } catch (const std::runtime_error&) {
    return 1;
  }
  close(sync[1]);
  close(ack[0]);
  std::printf("terminal bench (80 x 25, xterm-256color, UTF-8)\n");
  // Output is counted all the time (a large screen does not fit the
  // terminal's buffer); a figure is complete when the child announces it.
  size_t bytes = 0;
  std::string announced;
  int index = 0;
  for (bool running = true; running;) {
    pollfd fds[2] = {{master, POLLIN, 0}, {sync[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) break;
    if (fds[0].revents) bytes += Drain(master, 0);
    if (!fds[1].revents) continue;
    char buffer[256];
    ssize_t n = read(sync[0], buffer, sizeof buffer);
    if (n <= 0) break;
    announced.append(buffer, static_cast<size_t>(n));
    size_t end;
    while ((end = announced.find('\n')) != std::string::npos) {
      std::string name = announced.substr(0, end);
      announced.erase(0, end + 1);
      bytes += Drain(master, 50);
      if (name.rfind("cpu ", 0) == 0) {
        std::printf("  CPU while waiting %d s for a key: %.2f ms\n", kIdleSeconds, std::atof(name.c_str() + 4));
      } else {
        std::printf("  %-56s %6zu bytes\n", name.c_str(), bytes);
      }
      std::fflush(stdout);
      bytes = 0;
      // After the third figure the child waits for a key: type it after the idle time.
      if (++index == 3) {
        sleep(kIdleSeconds);
        if (write(master, "k", 1) != 1) running = false;
      }
      if (write(ack[1], "", 1) != 1) running = false;
    }
  }
  child->Wait();

  std::optional<yarchrn::TempDir> top;
  try {
    top.emplace("terminal-bench", argc > 1 ? fs::path(argv[1]) : fs::path());
  } catch (const std::runtime_error&) {
    return 1;
  }
  return InstallAtATerminal(top->Path() / "run") ? 0 : 1;
}
