// What ends yarchrn-news early: one line for standard error and the status.
#pragma once
#include <string>

#include "platform/long_options.h"

namespace yarchrn {

enum NewsStatus : int {
  kDone = 0,
  kNotChanged = 1,  // the news could not be read or changed; nothing was
  kUsage = kUsageError,
};

struct NewsError {
  NewsStatus status;
  std::string message;  // without the program's name
};

// A line on standard error, as every report and note of the tool goes out:
// "yarchrn-news: " and the message, whatever it quotes escaped (Escaped,
// platform/codes/escape.h). Messages quote names and words as they are.
void NewsNote(const std::string& message);

}  // namespace yarchrn
