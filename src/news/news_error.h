// What ends yarchrn-news early: one line for standard error and the status.
#pragma once
#include <string>

namespace yarchrn {

enum NewsStatus : int {
  kDone = 0,
  kNotChanged = 1,  // the news could not be read or changed; nothing was
  kUsage = 2,
};

struct NewsError {
  NewsStatus status;
  std::string message;  // without the program's name
};

}  // namespace yarchrn
