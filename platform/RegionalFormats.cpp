#include "platform/RegionalFormats.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace platform {

QString ShortDateText(DayTime t, const QLocale& locale) {
  const CivilTime c = DecodeDateTime(t);
  return locale.toString(QDate(c.year, c.month, c.day), QLocale::ShortFormat);
}

QString LongTimeText(DayTime t, const QLocale& locale) {
  const double fraction = std::fabs(t - std::trunc(t));
  long long ms = std::llround(fraction * kSecondsPerDay * 1000.0);
  if (ms < 0 || ms >= 86400000LL) ms = 0;  // a full day is midnight; NaN reads as midnight too
  const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms / 1000 * 1000));
  return locale.toString(time, LongTimeFormat(locale));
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

QString LongTimeFormat(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == u'\'') quoted = !quoted;
    if (quoted || c != u't') {
      out += c;
      continue;
    }
    // A zone field with the blanks, comma or brackets that set it apart.
    while (i + 1 < format.size() && format.at(i + 1) == u't') ++i;
    while (i + 1 < format.size() && QStringView(u" )]").contains(format.at(i + 1))) ++i;
    while (!out.isEmpty() && QStringView(u" ,([").contains(out.back())) out.chop(1);
  }
  return out.trimmed();
}

}  // namespace platform
