#include "harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace yarchrn::faults {

namespace {

// The clock stands still at this instant in every run, so two runs write
// the same block bytes.
constexpr char kPinnedTime[] = "2024-01-02 03:04:05";

std::string PreloadList(bool inject) {
  std::string list = YARCHRN_FAKETIME_LIBRARY;
  if (inject) list += (list.empty() ? "" : ":") + std::string(YARCHRN_INJECT_LIBRARY);
  return list;
}

std::vector<std::string> Environment(const Launch& launch) {
  std::vector<std::pair<std::string, std::string>> settings = {
      {"FAKETIME", kPinnedTime},
      {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
      {"NO_FAKE_STAT", "1"},
      {"TZ", "UTC"},
      {"LD_PRELOAD", PreloadList(launch.inject)},
      // A sanitizer build wants its runtime first; the preloads come first.
      {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"},
  };
  for (const auto& setting : launch.env) settings.push_back(setting);
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& setting : settings) replaced = replaced || setting.first == name;
    if (!replaced && name.rfind("YARCHRN_FAULT_", 0) != 0) result.push_back(text);
  }
  for (const auto& setting : settings) {
    // A later setting of the same name wins.
    std::erase_if(result, [&](const std::string& text) { return text.rfind(setting.first + "=", 0) == 0; });
    result.push_back(setting.first + "=" + setting.second);
  }
  return result;
}

}  // namespace

Child::Child(const Launch& launch) : timeout_(launch.timeoutSeconds) {
  errFile_ = launch.errFile.empty() ? fs::path(launch.dir.string() + ".err") : launch.errFile;
  const std::vector<std::string> environment = Environment(launch);
  std::vector<std::string> args = {YARCHRN_BINARY};
  args.insert(args.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  const std::string dir = launch.dir.string();
  const std::string err = errFile_.string();

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || errFd < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(errFd, 2);
    setsid();  // no controlling terminal: the run is a job, as from cron
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
}

Child::~Child() {
  if (!done_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void Child::Collect(int raw, const struct rusage& usage) {
  done_ = true;
  if (WIFEXITED(raw)) outcome_.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) outcome_.signal = WTERMSIG(raw);
  outcome_.peakRssKb = usage.ru_maxrss;
  std::ifstream in(errFile_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  outcome_.err = text.str();
}

bool Child::WaitFor(double seconds) {
  if (done_) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int raw = 0;
    struct rusage usage{};
    const pid_t got = wait4(pid_, &raw, WNOHANG, &usage);
    if (got == pid_) {
      Collect(raw, usage);
      return true;
    }
    if (got < 0 && errno != EINTR) throw std::runtime_error("wait4 failed");
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

Outcome Child::Wait() {
  if (!WaitFor(timeout_)) {
    kill(pid_, SIGKILL);
    int raw = 0;
    struct rusage usage{};
    wait4(pid_, &raw, 0, &usage);
    Collect(raw, usage);
    outcome_.hung = true;
  }
  return outcome_;
}

void Child::Kill(int signal) {
  if (!done_) kill(pid_, signal);
}

Outcome RunProgram(const Launch& launch) {
  Child child(launch);
  return child.Wait();
}

bool ClockCanBePinned() { return std::string(YARCHRN_FAKETIME_LIBRARY).size() > 0; }

// Plain read and write: the news files here run to many megabytes.
std::string ReadBytes(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info{};
  if (fd < 0 || fstat(fd, &info) != 0) throw std::runtime_error("cannot read " + path.string());
  std::string bytes(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  for (;;) {
    if (done == bytes.size()) bytes.resize(bytes.size() + 65536);
    const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  bytes.resize(done);
  return bytes;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot write " + path.string());
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0 || done != bytes.size()) throw std::runtime_error("cannot write " + path.string());
}

bool FileHolds(const fs::path& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info{};
  bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) == bytes.size();
  std::vector<char> buffer(1 << 20);
  size_t done = 0;
  while (same) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      same = n == 0 && done == bytes.size();
      break;
    }
    same = done + static_cast<size_t>(n) <= bytes.size() &&
           std::memcmp(buffer.data(), bytes.data() + done, static_cast<size_t>(n)) == 0;
    done += static_cast<size_t>(n);
  }
  close(fd);
  return same;
}

std::optional<std::string> ReadIfPresent(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  return ReadBytes(path);
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Joined(const std::string& block, const std::optional<std::string>& oldNews) {
  if (!oldNews) return block;
  auto upToMark = [](const std::string& text) { return text.substr(0, text.find('\x1a')); };
  return upToMark(block) + upToMark(*oldNews) + '\x1a';
}

fs::path FreshDir(const std::string& name, const fs::path& base) {
  const fs::path dir = (base.empty() ? fs::temp_directory_path() : base) / ("yarchrn-faults-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string ConfigText(const std::string& board, const std::string& newsFile) {
  return board + "\r\nunused\r\n1\r\n2\r\n" + newsFile + "\r\n";
}

const char* MessageFor(int error) {
  switch (error) {
    case ENOSPC:
      return "Disk full";
    case EIO:
      return "Device I/O error";
    case EACCES:
      return "Path/File access error";
    default:
      return "";
  }
}

}  // namespace yarchrn::faults
