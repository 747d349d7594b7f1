/*
 * Converts between Unix seconds, civil local date-times and fractional day counts, and supplies
 * the program's current time. Both directions of the calendar arithmetic go through whole days
 * since 1970, shifted by a fixed offset to the 1899 origin. Unix times pass through the C
 * library's local time first, so the day count follows the wall clock. A single optional value,
 * when set, replaces the system clock for every caller of Now.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>

namespace platform {
namespace {

std::optional<DayTime>& Frozen() {
  static std::optional<DayTime> t;
  return t;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long DaysFromCivil(long y, unsigned m, unsigned d) {
  // The year is taken to start in March, so the leap day falls at its end. For 1970-01-01 this
  // gives year 1969, day-of-year 306 and day 135080 of era 4; 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year. Day 0 gives year 1969 and month
// index 10, which become January 1970 in the last two steps.
void CivilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long yy = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

constexpr long kEpochOffsetDays = 25569;  // 1899-12-30 to 1970-01-01

}  // namespace

DayTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond) {
  const long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                    kEpochOffsetDays;
  const double frac = (hour * 3600.0 + minute * 60.0 + second + millisecond / 1000.0) / kSecondsPerDay;
  return static_cast<double>(days) + frac;
}

CivilTime DecodeDateTime(DayTime t) {
  CivilTime c{};
  // floor, not truncation, keeps the time of day positive before the origin: -0.25 is 18:00 on
  // 1899-12-29.
  double whole = std::floor(t);
  // Round to the millisecond so that encoded values come back exactly.
  long long ms = std::llround((t - whole) * kSecondsPerDay * 1000.0);
  // Rounding can reach a full day: 0.4 ms before midnight becomes 86400000 ms, which must carry
  // into the next date rather than read as hour 24.
  if (ms >= 86400000LL) {
    ms -= 86400000LL;
    whole += 1;
  }
  CivilFromDays(static_cast<long>(whole) - kEpochOffsetDays, c.year, c.month, c.day);
  c.hour = static_cast<int>(ms / 3600000);
  c.minute = static_cast<int>(ms / 60000 % 60);
  c.second = static_cast<int>(ms / 1000 % 60);
  c.millisecond = static_cast<int>(ms % 1000);
  return c;
}

DayTime FromUnixTime(double unixSeconds) {
  const double whole = std::floor(unixSeconds);
  const std::time_t secs = static_cast<std::time_t>(whole);
  std::tm local{};
  localtime_r(&secs, &local);
  // With floor above, -0.25 s is second -1 plus 750 ms. Rounding may give 1000; added below as a
  // fraction of a day, it carries by itself.
  const int ms = static_cast<int>(std::lround((unixSeconds - whole) * 1000.0));
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec, 0) +
         ms / 1000.0 / kSecondsPerDay;
}

double ToUnixTime(DayTime t) {
  const CivilTime c = DecodeDateTime(t);
  std::tm local{};
  local.tm_year = c.year - 1900;
  local.tm_mon = c.month - 1;
  local.tm_mday = c.day;
  local.tm_hour = c.hour;
  local.tm_min = c.minute;
  local.tm_sec = c.second;
  // Negative lets mktime find out whether daylight saving applies; 0 would read summer times as
  // standard time.
  local.tm_isdst = -1;
  return static_cast<double>(std::mktime(&local)) + c.millisecond / 1000.0;
}

DayTime Now() {
  if (Frozen()) return *Frozen();
  using namespace std::chrono;
  const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  return FromUnixTime(static_cast<double>(us) / 1e6);
}

void SetNowForTesting(DayTime now) { Frozen() = now; }

void AdvanceSeconds(double seconds) {
  // On a running clock this also freezes it, at the present moment plus the given seconds.
  Frozen() = Now() + seconds / kSecondsPerDay;
}

void ResetClock() { Frozen().reset(); }

}  // namespace platform
