// Local date and time. The half second is added before the instant is
// broken down, so a rounded-up 59th second carries into the minute, hour and
// day as the calendar does and the hour never reads 24.
#include "platform/clock.h"

#include <ctime>

namespace yarchrn {

namespace {

std::tm RoundedLocalTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  time_t seconds = now.tv_sec + (now.tv_nsec >= 500000000L ? 1 : 0);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  return parts;
}

Text TwoDigits(int value) {
  Text text(2, '0');
  text[0] = static_cast<char>('0' + value / 10 % 10);
  text[1] = static_cast<char>('0' + value % 10);
  return text;
}

}  // namespace

Text SystemClock::CurrentDate() {
  const std::tm parts = RoundedLocalTime();
  const int year = parts.tm_year + 1900;
  return TwoDigits(parts.tm_mon + 1) + "-" + TwoDigits(parts.tm_mday) + "-" + TwoDigits(year / 100) +
         TwoDigits(year % 100);
}

Text SystemClock::CurrentTime() {
  const std::tm parts = RoundedLocalTime();
  return TwoDigits(parts.tm_hour) + ":" + TwoDigits(parts.tm_min) + ":" + TwoDigits(parts.tm_sec);
}

}  // namespace yarchrn
