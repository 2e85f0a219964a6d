// The news file that a board's configuration names.
#pragma once
#include <string>

namespace yarchrn {

// The fifth field of the configuration file, read by the same rules as
// yarchrn reads it (the file named as a DOS name, lines ending at CR, the
// two number fields). Throws NewsError when it cannot be read.
std::string NewsFileOfConfig(const std::string& configFile);

}  // namespace yarchrn
