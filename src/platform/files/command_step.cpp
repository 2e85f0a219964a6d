// The command line's limit, and the step between the caller's screens.
#include "platform/files/command_step.h"

namespace yarchrn {

Problem CommandStep(const Text& text, const std::function<Problem()>& step, const StepScreen& screen) {
  if (TextLength(text) > kLongestCommand) return {"Illegal function call"};
  if (screen.before) screen.before();
  Problem problem = step();
  if (screen.after) screen.after();
  return problem;
}

}  // namespace yarchrn
