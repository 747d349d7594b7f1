#pragma once

namespace platform {

// Date-times, times of day and durations are doubles counting days since
// 1899-12-30 00:00 local time; the fraction is the part of the day.
using DayTime = double;

inline constexpr double kSecondsPerDay = 86400.0;

// "Now" for the whole program. Tests freeze it with SetNowForTesting and move it
// with AdvanceSeconds; ResetClock goes back to the system clock.
DayTime Now();
void SetNowForTesting(DayTime now);
void AdvanceSeconds(double seconds);
void ResetClock();

// Conversions between the day count and the civil local date-time.
DayTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                       int second = 0, int millisecond = 0);
struct CivilTime {
  int year, month, day, hour, minute, second, millisecond;
};
CivilTime DecodeDateTime(DayTime t);

// Day count of a Unix time (seconds since the epoch) in local time, and back.
DayTime FromUnixTime(double unixSeconds);
double ToUnixTime(DayTime t);

}  // namespace platform
