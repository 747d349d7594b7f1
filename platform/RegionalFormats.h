#pragma once
#include <QLocale>
#include <QString>

#include "platform/Clock.h"

namespace platform {

// What the user reads: the locale's short date, long time and "#,##0.00" number forms.
// Qt's long time format names the time zone ("t"); the regional long time format has none,
// so the zone is left out.
QString ShortDateText(DayTime t, const QLocale& locale = QLocale::system());
// The time-of-day part; a negative day count keeps its time as a positive fraction.
QString LongTimeText(DayTime t, const QLocale& locale = QLocale::system());
// Two decimals with the locale's decimal and thousands separators.
QString NumberText(double value, const QLocale& locale = QLocale::system());

QString LongTimeFormat(const QLocale& locale);

}  // namespace platform
