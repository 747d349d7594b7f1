/*
 * Checks teacher passwords and, after the third wrong one in a row, makes the next try wait; a try
 * made during the wait is neither checked nor counted.
 */
#include "host/TeacherGate.h"

#include <cmath>

#include "host/TeacherPassword.h"

int TeacherGate::SecondsToWait() const {
  // Whole seconds: a day count carries a rounding error far below a millisecond.
  const double left = (waitUntil_ - platform::Now()) * platform::kSecondsPerDay - 0.001;
  // Rounded up, so 29.2 s left shows as 30.
  return left > 0 ? static_cast<int>(std::ceil(left)) : 0;
}

TeacherGate::Answer TeacherGate::Try(const QString& password, const QString& kept) {
  if (SecondsToWait() > 0) return Answer::Waiting;
  if (teacherpassword::Matches(password, kept)) {
    wrong_ = 0;
    opened_ = true;
    return Answer::Open;
  }
  if (++wrong_ >= kTries) {
    // Counting starts afresh, so the next wait takes three more wrong tries.
    wrong_ = 0;
    waitUntil_ = platform::Now() + kWaitSeconds / platform::kSecondsPerDay;
  }
  return Answer::Wrong;
}
