// The time that only goes forward, for waits and for how often the screen
// is drawn.
#pragma once

namespace yarchrn {

// Milliseconds since some fixed moment (CLOCK_MONOTONIC).
long long MonotonicMs();

}  // namespace yarchrn
