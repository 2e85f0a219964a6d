// Runs the built program on real files, with the clock pinned by faketime
// and, where a test asks for it, the fault-injection library preloaded.
// Shared by the fault, kill, concurrency and bad-input tests.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/child_process.h"

namespace yarchrn::faults {

namespace fs = std::filesystem;

struct Launch {
  std::string program = YARCHRN_BINARY;                     // or YARCHRN_NEWS_BINARY
  fs::path dir = {};                                        // the run's current directory
  std::vector<std::string> args = {};                       // after the program's name
  std::vector<std::pair<std::string, std::string>> env = {};  // added to the test's own
  bool inject = false;                                      // preload the fault library
  double timeoutSeconds = 60;                               // then it counts as hung and is killed
  fs::path errFile = {};                                    // standard error; empty: a file beside dir
  std::vector<std::string> asUser = {};                     // a command the run goes through (setpriv ...)
};

struct Outcome : ChildEnd {
  bool hung = false;  // killed after its time was up
  std::string err;
};

// A started program; Wait collects it.
class Child {
 public:
  explicit Child(const Launch& launch);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t Pid() const;
  // Waits at most seconds; false when it is still running.
  bool WaitFor(double seconds);
  Outcome Wait();
  void Kill(int signal);

 private:
  std::unique_ptr<ChildProcess> process_;
  fs::path errFile_;
  double timeout_;
  bool done_ = false;
  Outcome outcome_;
  void Collect();
};

Outcome RunProgram(const Launch& launch);

// The environment that pins the clock (faketime) for every run; empty when
// faketime is not installed, and the tests that compare bytes then skip.
bool ClockCanBePinned();

std::string ReadBytes(const fs::path& path);
void WriteBytes(const fs::path& path, const std::string& bytes);
std::optional<std::string> ReadIfPresent(const fs::path& path);
// True when the file exists and holds exactly these bytes; compared in
// blocks, without reading the whole file into memory.
bool FileHolds(const fs::path& path, std::string_view bytes);
// File names in a directory, sorted.
std::vector<std::string> Entries(const fs::path& dir);

// The news file after a join: the block and the old news each up to its
// first Ctrl-Z, then one Ctrl-Z; without old news the block itself.
std::string Joined(const std::string& block, const std::optional<std::string>& oldNews);

// A configuration: board name, an unused line, two numbers, the news file.
std::string ConfigText(const std::string& board, const std::string& newsFile);

// The fault library's report: each operation's count of calls, and in
// *fired (when given) "OP N" for the call that failed.
std::map<std::string, long> ReadFaultReport(const fs::path& path, std::string* fired);

// Every counted call in a report, all operations together: a run killed
// with YARCHRN_KILL_AT can be stopped before each of calls 1 to this.
long CountedCalls(const std::map<std::string, long>& counts);

// The kill points of a run of so many counted calls: every one when spread
// is 0, else spread points evenly over them, the first and the last among
// them.
std::vector<long> KillPoints(long calls, int spread);

// The system's message for an injected error number.
const char* MessageFor(int error);

}  // namespace yarchrn::faults
