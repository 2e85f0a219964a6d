// The one way tests and benchmarks start a program (or a piece of their own
// code) in a child process, and collect its end.
//
//   ChildProcess child({.program = YARCHRN_BINARY, .args = {"-Cbbs.cfg"}, .directory = dir,
//                       .err = dir / "err"});
//   ChildEnd end = child.Wait();
//
// Without a terminal the child runs as a job from cron does: a session of
// its own with no controlling terminal, its standard files opened from
// the names given (/dev/null unless told). With the program side of a
// pseudo-terminal, that terminal is its controlling terminal and all three
// standard files. Either way it starts as a shell would start it: SIGPIPE
// as the system sets it, and no core file left behind when it crashes.
// A child that libfaketime ran and that ended without its exit handlers
// (killed, say) leaves libfaketime's shared memory and semaphore in
// /dev/shm under its process id; collecting the child removes them, so that
// a later child given the same id can start.
// The child exits 126 when its standard files or its directory could not be
// set up and 127 when the program could not be executed, as a shell does.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace yarchrn {

// This process's environment with changes: what a child is given.
class Environment {
 public:
  // This process's own, as it is now.
  Environment();
  Environment& Set(const std::string& name, const std::string& value);
  Environment& Unset(const std::string& name);
  // Every variable whose name starts with prefix.
  Environment& UnsetStartingWith(const std::string& prefix);
  // "NAME=value" entries.
  std::vector<std::string> Entries() const;

 private:
  std::map<std::string, std::string> variables_;
};

struct ChildSetup {
  std::string program = {};              // a path, or a name looked up in PATH
  std::vector<std::string> args = {};    // after the program's name
  // Instead of a program: run in the child, its result the exit status.
  std::function<int()> body = {};
  std::filesystem::path directory = {};  // where it runs; empty: this process's current one
  Environment environment = {};
  // The standard files without a terminal, opened before the child changes
  // directory.
  std::filesystem::path in = "/dev/null";
  std::filesystem::path out = "/dev/null";
  std::filesystem::path err = "/dev/null";
  // The program side of a pseudo-terminal (openpty); -1: none. The parent
  // closes its copy once the child has started.
  int terminal = -1;
};

// How a child ended: the one form every test and benchmark reads.
struct ChildEnd {
  int waitStatus = 0;     // as waitpid gives it
  int status = -1;        // the exit status; -1 when a signal ended it
  int signal = 0;         // the signal that ended it; 0 when it exited
  long peakRssKb = 0;     // its own peak resident set
  double cpuSeconds = 0;  // its user and system time
};

// libfaketime's files of a process, in /dev/shm under its process id.
std::vector<std::filesystem::path> FaketimeFiles(pid_t pid);

class ChildProcess {
 public:
  // Throws std::runtime_error when no child can be made.
  explicit ChildProcess(const ChildSetup& setup);
  // A child still running is killed and collected.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Waits at most seconds (0: only looks); nothing while it still runs.
  std::optional<ChildEnd> WaitFor(double seconds);
  // Until it ends.
  ChildEnd Wait();
  // Nothing once it has been collected.
  void Signal(int signal);

 private:
  std::optional<ChildEnd> Collect(int flags);

  pid_t pid_ = -1;
  std::optional<ChildEnd> end_;
};

}  // namespace yarchrn
