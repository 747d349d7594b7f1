/*
 * Checks the day count, the clock, the Windows-1250 conversions and the host directory against
 * fixed values, and the lower-case table against the system locale as well. A day time is a count
 * of days whose fraction is the time of day. The clock and the host directory are process-wide, so
 * a test that changes one puts it back at its end.
 */
#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Formats.h"
#include "platform/HostDir.h"

#include <QString>

using namespace platform;

TEST(Clock, DayCountMatchesTheClassicEpoch) {
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(1900, 1, 1), 2.0);
  // Noon is half a day, hence the .5.
  EXPECT_DOUBLE_EQ(EncodeDateTime(2026, 12, 22, 12), 46378.5);
  const CivilTime c = DecodeDateTime(EncodeDateTime(2024, 2, 29, 23, 59, 58, 250));
  EXPECT_EQ(c.year, 2024);
  EXPECT_EQ(c.month, 2);
  EXPECT_EQ(c.day, 29);
  EXPECT_EQ(c.hour, 23);
  EXPECT_EQ(c.minute, 59);
  EXPECT_EQ(c.second, 58);
  EXPECT_EQ(c.millisecond, 250);
}

TEST(Clock, TestsFreezeAndMoveNow) {
  SetNowForTesting(EncodeDateTime(2026, 12, 22, 10, 0, 0));
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds.
  AdvanceSeconds(3725);
  EXPECT_EQ(TimeText(Now()), "11:02:05");
  EXPECT_EQ(IsoDateText(Now()), "2026-12-22");
  ResetClock();
  EXPECT_GT(Now(), EncodeDateTime(2020, 1, 1));
}

TEST(Clock, UnixTimeRoundTrips) {
  const DayTime t = EncodeDateTime(2026, 7, 1, 8, 30, 15);
  // The tolerance is in days, so 1e-9 is about 0.09 milliseconds.
  EXPECT_NEAR(FromUnixTime(ToUnixTime(t)), t, 1e-9);
}

TEST(CodePage, ConvertsPolishBothWays) {
  const std::string utf8 = "Zażółć gęślą jaźń ŁŚ";
  const std::string cp = ToCp1250(utf8);
  // One byte for each of the 17 letters and 3 spaces.
  EXPECT_EQ(cp.size(), 20u);
  EXPECT_EQ(static_cast<unsigned char>(cp[2]), 0xBF);  // ż
  EXPECT_EQ(FromCp1250(cp), utf8);
  EXPECT_TRUE(ToCp1250Exact("€ ok").has_value());  // the euro sign is in 1250
  EXPECT_FALSE(ToCp1250Exact("日本").has_value());
  EXPECT_EQ(ToCp1250("a日b"), "a?b");
}

TEST(CodePage, LowersEveryLetterInPlace) {
  EXPECT_EQ(FromCp1250(LowerCp1250(ToCp1250("MINĄŁ CZAS.WAV"))), "minął czas.wav");
  EXPECT_EQ(FromCp1250(LowerCp1250(ToCp1250("ŚĆŹŻŃÓĘ"))), "śćźżńóę");
  EXPECT_EQ(LowerCp1250(std::string("A1\\_")), "a1\\_");
}

// The fixed table against the system: every byte through iconv to its character, lowered by
// the C.UTF-8 locale, and back; a character whose lower case the code page lacks stays.
TEST(CodePage, FixedLowerTableAgreesWithIconvAndTheLocale) {
  locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  ASSERT_NE(loc, static_cast<locale_t>(0));
  for (int i = 0; i < 256; ++i) {
    const char byte = static_cast<char>(i);
    std::string expected(1, byte);
    const std::string utf8 = FromCp1250(expected);
    const QString upper = QString::fromStdString(utf8);
    // Bytes that decode to the replacement character U+FFFD stand for no letter and are expected
    // back unchanged.
    if (upper.size() == 1 && utf8 != "\xEF\xBF\xBD") {
      const auto lower = static_cast<char32_t>(towlower_l(static_cast<wint_t>(upper.at(0).unicode()), loc));
      const std::optional<std::string> back = ToCp1250Exact(QString(QChar(lower)).toStdString());
      if (back && back->size() == 1) expected = *back;
    }
    // Widened through unsigned char so that bytes from 0x80 up print as positive numbers.
    EXPECT_EQ(static_cast<unsigned>(static_cast<unsigned char>(LowerCp1250(byte))),
              static_cast<unsigned>(static_cast<unsigned char>(expected[0])))
        << "byte 0x" << std::hex << i;
  }
  freelocale(loc);
}

TEST(HostDir, SetterOverridesAndResets) {
  // Taken before the override, as the value the reset must bring back.
  const std::string exeDir = HostDirectory();
  SetHostDirectory("/tmp/some/where/");
  // The trailing slash is dropped.
  EXPECT_EQ(HostDirectory(), "/tmp/some/where");
  SetHostDirectory("");
  EXPECT_EQ(HostDirectory(), exeDir);
}
