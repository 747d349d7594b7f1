#include "platform/Formats.h"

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

}  // namespace platform
