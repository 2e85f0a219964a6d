// What a step that may fail comes to: the system's message, or nothing when
// it went well (Ok). The platform's file side returns one and never ends the
// run; the program above it decides whether the problem is fatal and how it
// is worded (ReportOf in fatal.h gives the install's one line). One made
// from an error number comes from SystemProblem (platform/files/posix_io.h).
#pragma once
#include <string>

namespace yarchrn {

struct [[nodiscard]] Problem {
  std::string message = {};  // the system's own text ("Disk full", ...); empty when nothing failed
  std::string file = {};     // the file it concerns, where the step knows it
  std::string reason = {};   // why, and the way out, where the system's text alone would not tell

  bool Ok() const { return message.empty(); }
};

}  // namespace yarchrn
