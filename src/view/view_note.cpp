// The viewer's one way to standard error.
#include "view/view_note.h"

#include <cstdio>

#include "platform/codes/escape.h"

namespace yarchrn {

void ViewNote(const std::string& message) { std::fputs(ReportLine("yarchrn-view", message).c_str(), stderr); }

}  // namespace yarchrn
