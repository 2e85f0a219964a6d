// The --version line, built from the program's title, and the way it and
// the --help text go out.
#include "platform/program_title.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/escape.h"
#include "platform/posix_io.h"

namespace yarchrn {

std::string VersionLine(std::string_view program) {
  const std::string_view version = kProgramTitle.substr(kProgramTitle.rfind('v') + 1);
  return std::string(program) + " " + std::string(version) + " (" + std::string(kProgramTitle) + ")\n";
}

int PrintAndEnd(std::string_view program, std::string_view text) {
  if (WriteAll(STDOUT_FILENO, text.data(), text.size())) return 0;
  const std::string report =
      ReportLine(program, std::string("cannot write to standard output: ") + std::strerror(errno));
  WriteAll(STDERR_FILENO, report.data(), report.size());
  return 1;
}

}  // namespace yarchrn
