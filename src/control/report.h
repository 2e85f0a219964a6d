// The fatal report: on a new line the system's condition, the file and the
// step (FatalError::Report), open files closed, and a key awaited when the
// sysop is at a terminal.
#pragma once
#include "platform/run/fatal.h"
#include "platform/platform.h"

namespace yarchrn {

// Returns the exit status, 255.
int ReportFatal(Platform& platform, const FatalError& error, bool interactive);

}  // namespace yarchrn
