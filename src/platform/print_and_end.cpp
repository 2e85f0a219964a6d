// Standard output for --help and --version, and the line when it fails.
#include "platform/print_and_end.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/codes/escape.h"
#include "platform/files/posix_io.h"

namespace yarchrn {

int PrintAndEnd(std::string_view program, std::string_view text) {
  if (WriteAll(STDOUT_FILENO, text.data(), text.size())) return 0;
  const std::string report =
      ReportLine(program, std::string("cannot write to standard output: ") + std::strerror(errno));
  WriteAll(STDERR_FILENO, report.data(), report.size());
  return 1;
}

}  // namespace yarchrn
