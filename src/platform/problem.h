// What a step of the platform that may fail comes to: the system's message,
// or nothing when it went well (Ok). One made from an error number comes
// from SystemProblem (platform/posix_io.h).
#pragma once
#include <string>

namespace yarchrn {

struct Problem {
  std::string message = {};  // the system's own text ("Disk full", ...); empty when nothing failed
  std::string file = {};     // the file it concerns, where the step knows it
  std::string reason = {};   // why, and the way out, where the system's text alone would not tell

  bool Ok() const { return message.empty(); }
};

}  // namespace yarchrn
