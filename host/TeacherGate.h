#pragma once
#include <QString>

#include "platform/Clock.h"

// Whether this program run has been let in as the teacher: once the password was given it holds
// until "Zmień użytkownika"; three wrong tries in a row make the next try wait 30 s (by the
// program's clock, so tests move it by hand).
class TeacherGate {
 public:
  static constexpr int kTries = 3;
  static constexpr int kWaitSeconds = 30;

  enum class Answer { Open, Wrong, Waiting };

  bool Opened() const { return opened_; }
  // Seconds left before the next try is taken; 0 when it may be made now.
  int SecondsToWait() const;
  // Checks the password against the kept hash.
  Answer Try(const QString& password, const QString& kept);
  // Let in without a password (none is set, or it was just set).
  void Open() { opened_ = true; }
  void Forget() { opened_ = false; }

 private:
  bool opened_ = false;
  int wrong_ = 0;
  platform::DayTime waitUntil_ = 0;
};
