#include "engine/Mytime.h"

#include <cmath>

int TimeToSeconds(platform::DayTime time) {
  // The classic day count keeps the time of a negative value as a positive fraction, and the
  // decoding rounds to the millisecond before the milliseconds are dropped.
  const double fraction = std::fabs(time - std::trunc(time));
  long long ms = std::llround(fraction * platform::kSecondsPerDay * 1000.0);
  if (ms >= 86400000LL) ms = 0;
  return static_cast<int>(ms / 1000);
}

platform::DayTime SecondsToTime(int seconds) { return seconds / platform::kSecondsPerDay; }

platform::DayTime CurrentTimeOfDay() {
  const platform::DayTime now = platform::Now();
  return now - std::floor(now);
}
