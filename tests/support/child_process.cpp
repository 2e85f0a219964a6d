// Starting a child (a program or a piece of the test's own code) and
// collecting how it ended.
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace yarchrn {
namespace {

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

}  // namespace

Environment::Environment() {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    if (equals != std::string::npos) variables_[text.substr(0, equals)] = text.substr(equals + 1);
  }
}

Environment& Environment::Set(const std::string& name, const std::string& value) {
  variables_[name] = value;
  return *this;
}

Environment& Environment::Unset(const std::string& name) {
  variables_.erase(name);
  return *this;
}

Environment& Environment::UnsetStartingWith(const std::string& prefix) {
  std::erase_if(variables_, [&](const auto& variable) { return variable.first.rfind(prefix, 0) == 0; });
  return *this;
}

std::vector<std::string> Environment::Entries() const {
  std::vector<std::string> entries;
  for (const auto& [name, value] : variables_) entries.push_back(name + "=" + value);
  return entries;
}

ChildProcess::ChildProcess(const ChildSetup& setup) {
  // Everything the child needs is made before the fork: after it, the child
  // only opens, duplicates, changes directory and executes.
  std::vector<std::string> words = {setup.program};
  words.insert(words.end(), setup.args.begin(), setup.args.end());
  std::vector<char*> argv = Pointers(words);
  std::vector<std::string> entries = setup.environment.Entries();
  std::vector<char*> envp = Pointers(entries);
  const std::string directory = setup.directory.string();
  const std::string in = setup.in.string(), out = setup.out.string(), err = setup.err.string();

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (setup.terminal >= 0) {
      if (login_tty(setup.terminal) != 0) _exit(126);
    } else {
      const int i = open(in.c_str(), O_RDONLY);
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (i < 0 || o < 0 || e < 0) _exit(126);
      setsid();
      dup2(i, 0);
      dup2(o, 1);
      dup2(e, 2);
      for (const int fd : {i, o, e}) {
        if (fd > 2) close(fd);
      }
    }
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    signal(SIGPIPE, SIG_DFL);
    if (setup.body) _exit(setup.body());
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (setup.terminal >= 0) close(setup.terminal);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !end_) {
    kill(pid_, SIGKILL);
    try {
      Wait();
    } catch (const std::runtime_error&) {
    }
  }
}

std::vector<std::filesystem::path> FaketimeFiles(pid_t pid) {
  const std::string id = std::to_string(pid);
  return {"/dev/shm/faketime_shm_" + id, "/dev/shm/sem.faketime_sem_" + id};
}

std::optional<ChildEnd> ChildProcess::Collect(int flags) {
  if (end_) return end_;
  // Seen ended but not yet collected, the child keeps its process id, so
  // the files under that id are its own and no newer process's.
  siginfo_t ended{};
  int seen;
  do {
    seen = waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOWAIT | flags);
  } while (seen < 0 && errno == EINTR && (flags & WNOHANG) == 0);
  if (seen < 0 && errno != EINTR) throw std::runtime_error("waitid failed");
  if (seen < 0 || ended.si_pid != pid_) return std::nullopt;
  for (const std::filesystem::path& file : FaketimeFiles(pid_)) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  int raw = 0;
  rusage usage{};
  pid_t got;
  do {
    got = wait4(pid_, &raw, 0, &usage);
  } while (got < 0 && errno == EINTR);
  if (got != pid_) throw std::runtime_error("wait4 failed");
  ChildEnd end;
  end.waitStatus = raw;
  if (WIFEXITED(raw)) end.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) end.signal = WTERMSIG(raw);
  end.peakRssKb = usage.ru_maxrss;
  end.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  end_ = end;
  return end_;
}

std::optional<ChildEnd> ChildProcess::WaitFor(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (std::optional<ChildEnd> end = Collect(WNOHANG)) return end;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

ChildEnd ChildProcess::Wait() { return *Collect(0); }

void ChildProcess::Signal(int signal) {
  if (pid_ > 0 && !end_) kill(pid_, signal);
}

}  // namespace yarchrn
