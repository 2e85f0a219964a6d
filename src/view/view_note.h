// The viewer's one way to standard error.
#pragma once
#include <string>

namespace yarchrn {

// A line on standard error, as every report and note of the viewer goes
// out: "yarchrn-view: " and the message, whatever it quotes escaped
// (Escaped, platform/codes/escape.h). Messages quote names and words as they are.
void ViewNote(const std::string& message);

}  // namespace yarchrn
