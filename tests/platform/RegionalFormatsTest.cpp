// The forms the user reads: short date and "#,##0.00".
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include "platform/Clock.h"
#include "platform/RegionalFormats.h"

namespace {

// Language and territory are both fixed, so the expected strings don't depend on the machine's own
// locale.
const QLocale kPolish(QLocale::Polish, QLocale::Poland);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// The value -0.001 rounds to zero at two decimals and must lose its minus sign too, giving "0,00".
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
    // toStdString() yields UTF-8, so the Polish group separator U+00A0 is compared as its two
    // bytes.
    EXPECT_EQ(platform::NumberText(c.value, c.locale).toStdString(), c.expected);
  }
}

// The C and POSIX locales carry no regional format and become pl_PL; a real locale passes through
// unchanged.
TEST(RegionalFormats, TheSystemsFormatOrPolishWhereItHasNone) {
  struct Case {
    QLocale system;
    const char* locale;
    const char* date;
    const char* number;
  } const cases[] = {
      {QLocale::c(), "pl_PL", "3.01.2027", "1\u00A0234,50"},
      {QLocale(QStringLiteral("POSIX")), "pl_PL", "3.01.2027", "1\u00A0234,50"},
      {kPolish, "pl_PL", "3.01.2027", "1\u00A0234,50"},
      {kEnglish, "en_US", "1/3/27", "1,234.50"},
      {kGerman, "de_DE", "03.01.27", "1.234,50"},
  };
  // A single-digit day and month that differ expose both order and padding: 3.01.2027, 1/3/27,
  // 03.01.27.
  const platform::DayTime t = platform::EncodeDateTime(2027, 1, 3, 9, 30, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system.name().toStdString());
    const QLocale shown = platform::RegionalLocale(c.system);
    EXPECT_EQ(shown.name().toStdString(), c.locale);
    EXPECT_EQ(platform::ShortDateText(t, shown).toStdString(), c.date);
    EXPECT_EQ(platform::NumberText(1234.5, shown).toStdString(), c.number);
  }
}

// Here QLocale::c() keeps its own format, since the Polish fallback belongs to RegionalLocale
// alone. The last second of 5 March must not round up to the 6th.
TEST(RegionalFormats, ShortDateIsTheLocalesOwn) {
  const platform::DayTime t = platform::EncodeDateTime(2026, 3, 5, 23, 59, 59);
  for (const QLocale& locale : {kPolish, QLocale::c(), kEnglish}) {
    EXPECT_EQ(platform::ShortDateText(t, locale), locale.toString(QDate(2026, 3, 5), QLocale::ShortFormat));
  }
}

}  // namespace
