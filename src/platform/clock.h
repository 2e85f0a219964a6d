// The current date and time, behind an interface so tests can pin them.
#pragma once
#include "platform/codes/text.h"

namespace yarchrn {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Text CurrentDate() = 0;  // mm-dd-yyyy
  virtual Text CurrentTime() = 0;  // hh:mm:ss, 24-hour clock, seconds rounded
};

class SystemClock : public Clock {
 public:
  Text CurrentDate() override;
  Text CurrentTime() override;
};

// Milliseconds on a clock that never jumps: for timeouts and pacing, where
// the time of day (which a sysop or NTP may set back) would mislead.
}  // namespace yarchrn
