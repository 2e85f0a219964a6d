// The two ways a run ends below main: both unwind to main, which restores
// the terminal and closes files in one place.
#include "platform/run/fatal.h"


namespace yarchrn {

namespace {

// One thread: the chain of FatalStep objects alive on the stack.
thread_local const FatalStep* innermostStep = nullptr;

std::string ReportLine(const std::string& message, const FatalPlace& place) {
  std::string line = message;
  const bool showFile = !place.file.empty() && place.step.find(place.file) == std::string::npos;
  if (showFile) line += ": " + place.file;
  if (!place.step.empty()) line += (showFile ? ", " : " ") + place.step;
  return line;
}

}  // namespace

FatalStep::FatalStep(std::string step, std::string file) : place_{std::move(file), std::move(step)}, outer_(innermostStep) {
  innermostStep = this;
}

FatalStep::~FatalStep() { innermostStep = outer_; }

FatalError::FatalError(std::string message, std::string where, FatalPlace place)
    : std::runtime_error(message), message_(std::move(message)), where_(std::move(where)), place_(std::move(place)) {
  if (innermostStep == nullptr || !place_.step.empty()) return;
  place_.step = innermostStep->place_.step;
  if (place_.file.empty()) place_.file = innermostStep->place_.file;
}

std::string FatalError::Report() const { return ReportLine(message_, place_); }

std::string ReportOf(const Problem& problem) { return ReportLine(problem.message, {problem.file, problem.reason}); }

void Fatal(const std::string& message, const std::string& where, FatalPlace place) {
  throw FatalError(message, where, std::move(place));
}

void EndRun(int status, std::string reason) { throw RunEnd{status, std::move(reason)}; }

}  // namespace yarchrn
