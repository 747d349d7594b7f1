#include "platform/RegionalFormats.h"

#include <QDate>
#include <cmath>

namespace platform {

QLocale RegionalLocale(const QLocale& system) {
  if (system.language() == QLocale::C) return QLocale(QLocale::Polish, QLocale::Poland);
  return system;
}

QString ShortDateText(DayTime t, const QLocale& locale) {
  const CivilTime c = DecodeDateTime(t);
  return locale.toString(QDate(c.year, c.month, c.day), QLocale::ShortFormat);
}

QString NumberText(double value, const QLocale& locale) {
  // By hand: Qt leaves four-digit numbers ungrouped in some locales, "#,##0" groups them all.
  QString digits = QString::number(std::fabs(value), 'f', 2);
  const qsizetype point = digits.indexOf(u'.');
  if (point < 0) return locale.toString(value);  // not a finite number
  const bool negative = value < 0 && digits != QStringLiteral("0.00");
  digits.replace(point, 1, locale.decimalPoint());
  for (qsizetype at = point - 3; at > 0; at -= 3) digits.insert(at, locale.groupSeparator());
  return negative ? locale.negativeSign() + digits : digits;
}

}  // namespace platform
