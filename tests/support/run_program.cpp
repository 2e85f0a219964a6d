#include "support/run_program.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

extern char** environ;

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The test's environment with the given variables set over it.
std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const auto& [name, value] : extra) replaced = replaced || text.rfind(name + "=", 0) == 0;
    if (!replaced) entries.push_back(text);
  }
  for (const auto& [name, value] : extra) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const ProgramOptions& options) {
  ProgramResult result;
  char pattern[] = "/tmp/yarchrn-run-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return result;
  const fs::path outputs = pattern;
  const fs::path in = options.input ? outputs / "in" : fs::path("/dev/null");
  const fs::path out = outputs / "out", err = outputs / "err";
  if (options.input) std::ofstream(in, std::ios::binary) << *options.input;

  // Everything the child needs is made before the fork: after it, the child
  // only opens, duplicates and executes.
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv = Pointers(words);
  std::vector<std::string> entries = Environment(options.environment);
  std::vector<char*> envp = Pointers(entries);
  const std::string directory = options.directory.string();

  const pid_t pid = fork();
  if (pid == 0) {
    const int i = open(in.c_str(), O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (i < 0 || o < 0 || e < 0 || (!directory.empty() && chdir(directory.c_str()) != 0)) _exit(126);
    dup2(i, 0);
    dup2(o, 1);
    dup2(e, 2);
    for (const int fd : {i, o, e}) {
      if (fd > 2) close(fd);
    }
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (pid > 0) {
    int raw = 0;
    pid_t waited;
    do {
      waited = waitpid(pid, &raw, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == pid && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    if (waited == pid && WIFSIGNALED(raw)) result.status = 128 + WTERMSIG(raw);
  }
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  std::error_code ignored;
  fs::remove_all(outputs, ignored);
  return result;
}

}  // namespace yarchrn
