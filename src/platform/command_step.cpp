// The command line's limit, and the screen after a step.
#include "platform/command_step.h"

#include "platform/fatal.h"
#include "platform/terminal.h"

namespace yarchrn {

Problem CommandStep(const Text& text, Console& console, const std::function<Problem()>& step) {
  if (TextLength(text) > kLongestCommand) Fatal("Illegal function call", "RunCommand");
  ShowBeforeStep();
  const Problem problem = step();
  if (console.Row() == Console::kRows) console.NewLine();
  return problem;
}

}  // namespace yarchrn
