#pragma once
#include <QLocale>
#include <QString>

#include "platform/Clock.h"

namespace platform {

// The regional format the learner reads: the system's, Polish where the system has none (the C
// or POSIX locale), as the host program does it.
QLocale RegionalLocale(const QLocale& system = QLocale::system());

// What the user reads: the locale's short date and "#,##0.00" number forms.
QString ShortDateText(DayTime t, const QLocale& locale = RegionalLocale());
// Two decimals with the locale's decimal and thousands separators.
QString NumberText(double value, const QLocale& locale = RegionalLocale());

}  // namespace platform
