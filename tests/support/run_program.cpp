// A built program run as cron runs it, its outputs kept in files.
#include "support/run_program.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const ProgramOptions& options) {
  ProgramResult result;
  try {
    const TempDir outputs("run");
    ChildSetup setup{.program = program, .args = args, .directory = options.directory};
    for (const auto& [name, value] : options.environment) setup.environment.Set(name, value);
    if (options.input) {
      setup.in = outputs.Path() / "in";
      std::ofstream(setup.in, std::ios::binary) << *options.input;
    }
    setup.out = outputs.Path() / "out";
    setup.err = outputs.Path() / "err";
    ChildProcess child(setup);
    static_cast<ChildEnd&>(result) = child.Wait();
    result.out = ReadAll(setup.out);
    result.err = ReadAll(setup.err);
  } catch (const std::runtime_error&) {
    // Not started or not waited for: the status stays -1, the signal 0.
  }
  return result;
}

}  // namespace yarchrn
