// The tool's one way to standard error.
#include "news/news_error.h"

#include <cstdio>

#include "platform/codes/escape.h"

namespace yarchrn {

void NewsNote(const std::string& message) { std::fputs(ReportLine("yarchrn-news", message).c_str(), stderr); }

}  // namespace yarchrn
