// The fault runs' launcher and the file helpers the fault tests share.
#include "harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/child_process.h"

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

Environment ChildEnvironment(const Launch& launch) {
  Environment environment;
  environment.UnsetStartingWith("YARCHRN_FAULT_");
  environment.Set("FAKETIME", kPinnedTime)
      .Set("FAKETIME_DONT_FAKE_MONOTONIC", "1")
      .Set("NO_FAKE_STAT", "1")
      .Set("TZ", "UTC")
      .Set("LD_PRELOAD", PreloadList(launch.inject))
      // A sanitizer build wants its runtime first; the preloads come first.
      .Set("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0");
  // A later setting of the same name wins.
  for (const auto& [name, value] : launch.env) environment.Set(name, value);
  return environment;
}

// The children this test started, for the check at its end.
std::vector<pid_t>& Started() {
  static std::vector<pid_t> pids;
  return pids;
}

// Every fault test ends with a look in /dev/shm: collecting a child removed
// libfaketime's files under its process id, however the child ended. The
// ends of tests reach the listeners last one first, so this check comes
// before the printer's line for the test.
class FaketimeFilesCheck : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    for (const pid_t pid : Started()) {
      for (const fs::path& file : FaketimeFiles(pid)) {
        std::error_code error;
        if (fs::exists(file, error)) ADD_FAILURE() << "a child of this test left " << file;
      }
    }
    Started().clear();
  }
};

const bool kFaketimeFilesChecked = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FaketimeFilesCheck);
  return true;
}();

}  // namespace

Child::Child(const Launch& launch) : timeout_(launch.timeoutSeconds) {
  errFile_ = launch.errFile.empty() ? fs::path(launch.dir.string() + ".err") : launch.errFile;
  // No terminal and standard output thrown away: the run is a job, as from cron.
  std::vector<std::string> words = launch.asUser;
  words.push_back(launch.program);
  words.insert(words.end(), launch.args.begin(), launch.args.end());
  process_ = std::make_unique<ChildProcess>(ChildSetup{.program = words.front(),
                                                       .args = {words.begin() + 1, words.end()},
                                                       .directory = launch.dir,
                                                       .environment = ChildEnvironment(launch),
                                                       .err = errFile_});
  Started().push_back(process_->Pid());
}

Child::~Child() = default;

pid_t Child::Pid() const { return process_->Pid(); }

void Child::Collect() {
  done_ = true;
  static_cast<ChildEnd&>(outcome_) = process_->Wait();
  std::ifstream in(errFile_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  outcome_.err = text.str();
}

bool Child::WaitFor(double seconds) {
  if (done_) return true;
  if (!process_->WaitFor(seconds)) return false;
  Collect();
  return true;
}

Outcome Child::Wait() {
  if (!WaitFor(timeout_)) {
    process_->Signal(SIGKILL);
    Collect();
    outcome_.hung = true;
  }
  return outcome_;
}

void Child::Kill(int signal) {
  if (!done_) process_->Signal(signal);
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

std::string ConfigText(const std::string& board, const std::string& newsFile) {
  return board + "\r\nunused\r\n1\r\n2\r\n" + newsFile + "\r\n";
}

std::map<std::string, long> ReadFaultReport(const fs::path& path, std::string* fired) {
  std::map<std::string, long> counts;
  std::ifstream in(path);
  std::string kind, op;
  long n = 0;
  while (in >> kind >> op >> n) {
    if (kind == "count") counts[op] = n;
    if (kind == "fired" && fired != nullptr) *fired = op + " " + std::to_string(n);
  }
  return counts;
}

long CountedCalls(const std::map<std::string, long>& counts) {
  long calls = 0;
  for (const auto& [op, n] : counts) calls += n;
  return calls;
}

std::vector<long> KillPoints(long calls, int spread) {
  std::vector<long> points;
  if (spread == 0 || spread >= calls) {
    for (long n = 1; n <= calls; ++n) points.push_back(n);
  } else if (spread == 1) {
    points.push_back(1);
  } else {
    for (int i = 0; i < spread; ++i) points.push_back(1 + (calls - 1) * i / (spread - 1));
  }
  return points;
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
