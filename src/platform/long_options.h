// A GNU-style command line read against a program's table of its options
// (yarchrn-view's and yarchrn-news's; yarchrn itself reads DOS switches,
// control/options.h). A long option is "--name VALUE" or "--name=VALUE", a
// short one "-C VALUE" or "-CVALUE"; a value is the next word whatever it
// begins with. Operands may stand anywhere among the options, in their
// order; "--" ends the options, and "-" alone is an operand.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yarchrn {

// The status a program ends with on a usage error, after one line that
// says why and its usage synopsis on standard error.
inline constexpr int kUsageError = 2;

struct LongOption {
  int id;                 // the program's own name for it; two spellings may share one
  std::string_view name;  // as typed: "--page-length", "-C"
  bool takesValue = false;
  // --help, --version: the line is read no further, so what follows it,
  // right or wrong, does not matter.
  bool last = false;
};

struct GivenOption {
  int id;
  std::string_view name;  // the table's spelling that was typed
  std::string value;      // empty for an option without one
};

struct CommandLine {
  std::vector<GivenOption> options;   // in the order given, a repeated one each time
  std::vector<std::string> operands;  // in the order given
  // A usage error: why, in one line without the program's name, quoting
  // the words as typed. Empty when the line is right.
  std::string error;

  bool Ok() const { return error.empty(); }
};

CommandLine ReadCommandLine(const std::vector<std::string>& args, std::span<const LongOption> table);

}  // namespace yarchrn
