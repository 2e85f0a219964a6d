// The commands of yarchrn-news: list, keep, drop and show.
#pragma once
#include <ostream>

#include "news/news_options.h"

namespace yarchrn {

// Carries out the command; what it lists or shows goes to out, notes to
// standard error. Throws NewsError.
void RunNewsCommand(const NewsOptions& options, std::ostream& out);

}  // namespace yarchrn
