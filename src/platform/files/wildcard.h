// DOS wildcards in the last component of a name: "*" any run of characters,
// "?" any one, letters folded, and a pattern ending in ".*" also matching a
// name without that extension, as "NEWS.*" finds NEWS on DOS.
#pragma once
#include <string_view>

namespace yarchrn {

struct WildcardMatch {
  bool matches = false;
  // The comparisons made: at most about the pattern's length times the
  // name's, however many stars the pattern holds.
  long steps = 0;
};

WildcardMatch MatchWildcard(std::string_view pattern, std::string_view name);

}  // namespace yarchrn
