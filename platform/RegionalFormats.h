#pragma once
#include <QLocale>
#include <QString>

#include "platform/Clock.h"

namespace platform {

// What the user reads: the locale's short date and "#,##0.00" number forms.
QString ShortDateText(DayTime t, const QLocale& locale = QLocale::system());
// Two decimals with the locale's decimal and thousands separators.
QString NumberText(double value, const QLocale& locale = QLocale::system());

}  // namespace platform
