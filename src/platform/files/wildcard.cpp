// The wildcard match, in one pass over the name.
#include "platform/files/wildcard.h"

#include "platform/codes/text.h"

namespace yarchrn {

// One pass over the name with one point to return to: the latest star and
// the name position it was tried at. A mismatch lets that star take one more
// character; an earlier star never needs to, since whatever it would take
// the latest star can take as well. So the name is gone over at most once
// per pattern position, not once per way of sharing it among the stars.
WildcardMatch MatchWildcard(std::string_view pattern, std::string_view name) {
  WildcardMatch match;
  constexpr size_t kNoStar = std::string_view::npos;
  size_t p = 0, n = 0;
  size_t star = kNoStar, starTook = 0;  // the latest star, and where its run ends
  while (n < name.size()) {
    ++match.steps;
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starTook = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || UpperCase(pattern[p]) == UpperCase(name[n]))) {
      ++p;
      ++n;
    } else if (star != kNoStar) {
      p = star + 1;
      n = ++starTook;
    } else {
      return match;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++match.steps;
    ++p;
  }
  match.matches = p == pattern.size() || pattern.substr(p) == ".*";
  return match;
}

}  // namespace yarchrn
