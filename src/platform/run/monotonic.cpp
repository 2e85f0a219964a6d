// CLOCK_MONOTONIC in milliseconds.
#include "platform/run/monotonic.h"

#include <ctime>

namespace yarchrn {

long long MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace yarchrn
