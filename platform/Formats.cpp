/*
 * Turns day counts into fixed text. Dates and times go through DecodeDateTime and share its
 * millisecond rounding, so a moment just short of midnight already prints as the next day. Spans
 * are computed here, since their hours may pass 24.
 */
#include "platform/Formats.h"

#include <cmath>
#include <cstdio>

namespace platform {

std::string IsoDateText(DayTime t) {
  const CivilTime c = DecodeDateTime(t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
  return buf;
}

std::string TimeText(DayTime t) {
  const CivilTime c = DecodeDateTime(t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", c.hour, c.minute, c.second);
  return buf;
}

std::string DurationText(DayTime span) {
  // To the millisecond first, as the clock decodes a time, then the milliseconds dropped.
  const double ms = std::round(span * kSecondsPerDay * 1000.0);
  // The range is tested before the cast, which would be undefined for a huge value or NaN; those
  // read as 0. A span of 1.5 days gives 129600 seconds, so "36:00:00".
  const long long seconds = ms > 0 && ms < 9.0e15 ? static_cast<long long>(ms) / 1000 : 0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, seconds % 3600 / 60, seconds % 60);
  return buf;
}

}  // namespace platform
