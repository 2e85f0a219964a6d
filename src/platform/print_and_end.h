// How --help and --version end each of the three programs.
#pragma once
#include <string_view>

namespace yarchrn {

// The text on standard output and status 0; text that cannot be written
// gives "yarchrn-view: cannot write to standard output: No space left on
// device" (the program's name first) on standard error and status 1.
int PrintAndEnd(std::string_view program, std::string_view text);

}  // namespace yarchrn
