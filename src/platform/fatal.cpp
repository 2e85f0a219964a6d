// The two ways a run ends below main: both unwind to main, which restores
// the terminal and closes files in one place.
#include "platform/fatal.h"

namespace yarchrn {

void Fatal(const std::string& message, const std::string& where) { throw FatalError(message, where); }

void EndRun(int status) { throw RunEnd{status}; }

}  // namespace yarchrn
