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
  QLocale grouped = locale;
  grouped.setNumberOptions(QLocale::DefaultNumberOptions);  // "#,##0" always groups
  return grouped.toString(value, 'f', 2);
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
    // A zone field and the blanks that set it apart.
    while (i + 1 < format.size() && format.at(i + 1) == u't') ++i;
    while (!out.isEmpty() && out.back() == u' ') out.chop(1);
    while (i + 1 < format.size() && format.at(i + 1) == u' ' && out.isEmpty()) ++i;
  }
  return out.trimmed();
}

}  // namespace platform
