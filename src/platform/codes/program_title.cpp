// The --version line, built from the program's title.
#include "platform/codes/program_title.h"

namespace yarchrn {

std::string VersionLine(std::string_view program) {
  const std::string_view version = kProgramTitle.substr(kProgramTitle.rfind('v') + 1);
  return std::string(program) + " " + std::string(version) + " (" + std::string(kProgramTitle) + ")\n";
}

}  // namespace yarchrn
