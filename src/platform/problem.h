// What a step of the platform that may fail comes to: the system's message,
// or nothing when it went well.
#pragma once
#include <string>

namespace yarchrn {

struct Problem {
  std::string message = {};  // the system's own text ("Disk full", ...); empty when nothing failed
  std::string file = {};     // the file it concerns, where the step knows it

  bool Ok() const { return message.empty(); }
  explicit operator bool() const { return !message.empty(); }
};

}  // namespace yarchrn
