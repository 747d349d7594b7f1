// The forms the user reads: short date, long time (no time zone), "#,##0.00".
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include "platform/Clock.h"
#include "platform/RegionalFormats.h"

namespace {

const QLocale kPolish(QLocale::Polish, QLocale::Poland);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

platform::DayTime Seconds(double seconds) { return seconds / platform::kSecondsPerDay; }

TEST(RegionalFormats, LongTimeIsTheTimeOfDayWithoutAZone) {
  struct Case {
    platform::DayTime time;
    QLocale locale;
    const char* expected;
  } const cases[] = {
      {Seconds(312), kPolish, "00:05:12"},
      {Seconds(312), QLocale::c(), "00:05:12"},
      {Seconds(312), kEnglish, "12:05:12 AM"},
      {platform::EncodeDateTime(2026, 3, 5, 13, 4, 5), kPolish, "13:04:05"},  // the date is left out
      {Seconds(-312), kPolish, "00:05:12"},        // a negative count keeps a positive time
      {Seconds(86399.9996), kPolish, "00:00:00"},  // rounds up to the next midnight
      {Seconds(3725.999), kPolish, "01:02:05"},    // milliseconds are dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(platform::LongTimeText(c.time, c.locale).toStdString(), c.expected);
  }
}

TEST(RegionalFormats, NoLocalesLongTimeNamesTheZone) {
  // Qt's long formats end in the zone, some in brackets or after a comma.
  const QString zone = QDateTime::currentDateTime().timeZoneAbbreviation();
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    const QString text = platform::LongTimeText(Seconds(312), locale);
    SCOPED_TRACE(locale.name().toStdString() + " '" + text.toStdString() + "'");
    EXPECT_FALSE(text.contains(zone));
    EXPECT_FALSE(text.contains(QStringLiteral("()")) || text.contains(QStringLiteral("[]")));
    EXPECT_EQ(text, text.trimmed());
    EXPECT_FALSE(text.endsWith(u','));
  }
}

TEST(RegionalFormats, NumbersHaveTwoDecimalsAndEveryThousandGrouped) {
  struct Case {
    double value;
    QLocale locale;
    const char* expected;
  } const cases[] = {
      {66, kPolish, "66,00"},
      {66, QLocale::c(), "66.00"},
      {0, kPolish, "0,00"},
      {1234.5, kPolish, "1\u00A0234,50"},  // Qt alone would leave four digits ungrouped here
      {1234567, QLocale::c(), "1,234,567.00"},
      {123456, kGerman, "123.456,00"},
      {-12.5, QLocale::c(), "-12.50"},
      {-0.001, kGerman, "0,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(platform::NumberText(c.value, c.locale).toStdString(), c.expected);
  }
}

TEST(RegionalFormats, ShortDateIsTheLocalesOwn) {
  const platform::DayTime t = platform::EncodeDateTime(2026, 3, 5, 23, 59, 59);
  for (const QLocale& locale : {kPolish, QLocale::c(), kEnglish}) {
    EXPECT_EQ(platform::ShortDateText(t, locale), locale.toString(QDate(2026, 3, 5), QLocale::ShortFormat));
  }
}

}  // namespace
