#pragma once
#include <string>

#include "platform/Clock.h"

// Whole seconds of the time-of-day part of a day count: hours * 3600 + minutes * 60 + seconds,
// milliseconds dropped.
int TimeToSeconds(platform::DayTime time);
// "hh:mm:ss" with two digits each (hours of 100 or more in full).
std::string SecondsToText(int seconds);
// The time of day that SecondsToText(seconds) denotes.
platform::DayTime SecondsToTime(int seconds);
// The time-of-day part of the clock's "now".
platform::DayTime CurrentTimeOfDay();
