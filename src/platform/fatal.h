// How a run ends. A fatal condition throws FatalError; the usage screen, the
// editor's abort and the end of storing throw RunEnd. Only main catches them.
#pragma once
#include <stdexcept>
#include <string>

namespace yarchrn {

class FatalError : public std::runtime_error {
 public:
  FatalError(std::string message, std::string where)
      : std::runtime_error(message), message_(std::move(message)), where_(std::move(where)) {}
  const std::string& Message() const { return message_; }  // the system's own text
  const std::string& Where() const { return where_; }

 private:
  std::string message_;
  std::string where_;
};

struct RunEnd {
  int status;
};

[[noreturn]] void Fatal(const std::string& message, const std::string& where);
[[noreturn]] void EndRun(int status);

}  // namespace yarchrn
