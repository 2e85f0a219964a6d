// The current date and time, behind an interface so tests can pin them.
#pragma once
#include "platform/text.h"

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

}  // namespace yarchrn
