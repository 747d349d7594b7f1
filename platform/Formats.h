#pragma once
#include <string>

#include "platform/Clock.h"

namespace platform {

// Fixed formats where the text is stored or compared: log file names and log lines.
std::string IsoDateText(DayTime t);   // "2026-12-22"
std::string TimeText(DayTime t);      // "HH:mm:ss" of the time-of-day part
// A span of days as "HH:mm:ss", whole seconds, hours in full past 99; the same in every locale.
// A negative span reads as none.
std::string DurationText(DayTime span);

}  // namespace platform
