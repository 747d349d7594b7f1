#pragma once
#include "platform/Clock.h"

// Whole seconds of the time-of-day part of a day count: hours * 3600 + minutes * 60 + seconds,
// milliseconds dropped.
int TimeToSeconds(platform::DayTime time);
// The time of day of `seconds` seconds after midnight.
platform::DayTime SecondsToTime(int seconds);
// The time-of-day part of the clock's "now".
platform::DayTime CurrentTimeOfDay();
