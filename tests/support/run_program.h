// Runs a built program the way a job from cron runs it: no terminal, no
// shell between the test and the program, standard input from /dev/null and
// both outputs kept for the test to compare.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"

namespace yarchrn {

// How the program ended (status -1 and signal 0 when it could not be
// started or waited for), and what it wrote.
struct ProgramResult : ChildEnd {
  std::string out;
  std::string err;
};

struct ProgramOptions {
  // Where the program runs; the test's current directory when empty.
  std::filesystem::path directory = {};
  // Standard input; /dev/null when absent.
  std::optional<std::string> input = std::nullopt;
  // Set for the program on top of the test's own environment, e.g.
  // {"ASAN_OPTIONS", "verify_asan_link_order=0"} when a library is preloaded
  // into a sanitized program.
  std::vector<std::pair<std::string, std::string>> environment = {};
};

// Runs program (looked up in PATH when it has no slash) with args. Its
// outputs go to files in a directory of their own, so they never show up in
// the directory the program works in.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const ProgramOptions& options = {});

}  // namespace yarchrn
