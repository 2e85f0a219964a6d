// A clock that always reads the same date and time, for tests.
#pragma once
#include <utility>

#include "platform/clock.h"

namespace yarchrn {

class FixedClock : public Clock {
 public:
  FixedClock(Text date, Text time) : date_(std::move(date)), time_(std::move(time)) {}
  Text CurrentDate() override { return date_; }
  Text CurrentTime() override { return time_; }

 private:
  Text date_;
  Text time_;
};

}  // namespace yarchrn
