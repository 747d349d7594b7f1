// The summary box of a paused run: its places, and what ShowSummary writes into it.
#include <gtest/gtest.h>

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/InfoPanel.h"
#include "platform/Clock.h"

namespace {

// Spelled out instead of read from the system, so the decimal comma and the date order expected
// below hold on whatever machine runs the tests.
const QLocale kPolish(QLocale::Polish, QLocale::Poland);

// A span is a fraction of a day, so 43200 seconds become 0.5. The division has to be a
// floating-point one: an integer one would turn a span shorter than a day into 0.
platform::DayTime Seconds(int seconds) { return seconds / platform::kSecondsPerDay; }

// A window of the size the expected places are worked out from, with the box as its child. The
// form is the parent and deletes the box, so the raw pointer needs no delete and must not outlive
// this object.
struct Summary {
  explicit Summary(const QLocale& locale = kPolish) {
    form.resize(1024, 768);
    panel = new InfoPanel(&form, locale);
    // Qt shows a child together with its parent unless the child was hidden explicitly. Without
    // this line the box would appear with form.show(), and the visibility check after ShowSummary
    // would prove nothing.
    panel->hide();
    // isVisible() is true for a child only while its ancestors are shown too, so the form has to
    // be on screen before a test asks.
    form.show();
  }
  // Searches the whole tree below the box, so labels inside the two group boxes are found as well.
  // A missing label records a failure under its name and yields an empty string, so the test goes
  // on to its other checks instead of following a null pointer.
  QString Text(const char* name) const {
    const QLabel* label = panel->findChild<QLabel*>(QLatin1String(name));
    EXPECT_NE(label, nullptr) << name;
    return label != nullptr ? label->text() : QString();
  }
  QWidget form;
  InfoPanel* panel;
};

// Answer counts vary by test, the rest is fixed: 312 seconds of work, which read as 00:05:12, and
// levels 3 and 4. Those levels are expected on screen as they are, without the shift by one that
// the engine makes between its own levels and the settings page.
TRN_RESULTS Results(int correct, int wrong, int timedOut) {
  TRN_RESULTS r{};
  r.StartTime = platform::EncodeDateTime(2026, 3, 5, 10, 15);
  r.CzasPracy = Seconds(5 * 60 + 12);
  r.LevelStart = 3;
  r.LevelStop = 4;
  r.Correct = correct;
  r.Incorrect = wrong;
  r.TimeExp = timedOut;
  r.Corrections = 1;
  r.Reserved = 2;
  return r;
}

// A share is cut down to a whole percent and then written with two decimals: 2 of 3 is 66.67 %,
// shown as 66,00. The three shares may therefore add up to 99, as with 1/1/1. With no answers the
// total is 0 and the shares must read 0 instead of dividing by it. In the last case the total is
// 4294967294, too large for a 32-bit signed sum, let alone after multiplying by 100.
TEST(InfoPanel, SharesAreWholeNumbersWithTheLocalesSeparator) {
  struct Case {
    QLocale locale;
    int correct, wrong, timedOut;
    // In the order correct, wrong, timed out.
    const char* shares[3];
  } const cases[] = {
      {kPolish, 0, 0, 0, {"0,00", "0,00", "0,00"}},  // a pause before any answer
      {kPolish, 2, 1, 0, {"66,00", "33,00", "0,00"}},
      {kPolish, 1, 1, 1, {"33,00", "33,00", "33,00"}},
      {kPolish, 0, 0, 7, {"0,00", "0,00", "100,00"}},
      {QLocale::c(), 0, 0, 0, {"0.00", "0.00", "0.00"}},
      {QLocale::c(), 2, 1, 0, {"66.00", "33.00", "0.00"}},
      {QLocale::c(), 1, 1, 1, {"33.00", "33.00", "33.00"}},
      {QLocale::c(), 2147483647, 2147483647, 0, {"50.00", "50.00", "0.00"}},  // no overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString() + " " + std::to_string(c.correct) + "/" +
                 std::to_string(c.wrong) + "/" + std::to_string(c.timedOut));
    // The locale is handed over at construction, so each case needs a box of its own.
    Summary s(c.locale);
    s.panel->ShowSummary(Results(c.correct, c.wrong, c.timedOut), Seconds(3600));
    EXPECT_EQ(s.Text("LabelCorrectValue"), QString::number(c.correct));
    EXPECT_EQ(s.Text("LabelWrongValue"), QString::number(c.wrong));
    EXPECT_EQ(s.Text("LabelTimedOutValue"), QString::number(c.timedOut));
    EXPECT_EQ(s.Text("LabelCorrectShare").toStdString(), c.shares[0]);
    EXPECT_EQ(s.Text("LabelWrongShare").toStdString(), c.shares[1]);
    EXPECT_EQ(s.Text("LabelTimedOutShare").toStdString(), c.shares[2]);
  }
}

// The time left is the total minus the time worked: 3600 - 312 = 3288 seconds, which is 00:54:48.
TEST(InfoPanel, ShowSummaryFillsEveryValueAndShowsTheBox) {
  Summary s;
  EXPECT_EQ(s.Text("LabelDataValue"), QStringLiteral("Data"));  // the placeholder until filled
  s.panel->ShowSummary(Results(2, 1, 0), Seconds(3600));
  EXPECT_TRUE(s.panel->isVisible());
  // Asks QLocale for the expected text, so the check follows the short format of the installed Qt
  // instead of pinning one.
  EXPECT_EQ(s.Text("LabelDataValue"), kPolish.toString(QDate(2026, 3, 5), QLocale::ShortFormat));
  EXPECT_EQ(s.Text("LabelWorkingTimeValue"), QStringLiteral("00:05:12"));
  EXPECT_EQ(s.Text("LabelTimeLeftValue"), QStringLiteral("00:54:48"));
  EXPECT_EQ(s.Text("LabelStartLevelValue"), QStringLiteral("3"));
  EXPECT_EQ(s.Text("LabelCurrentLevelValue"), QStringLiteral("4"));
  EXPECT_EQ(s.Text("LabelCorrectionsValue"), QStringLiteral("1"));
  EXPECT_EQ(s.Text("LabelReplaysValue"), QStringLiteral("2"));
  // Only the caption still reads "Data".
  std::vector<std::string> data;
  // The search goes down into the group boxes too, so a value label still holding the placeholder
  // is caught wherever it stands.
  for (const QLabel* label : s.panel->findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("Data")) data.push_back(label->objectName().toStdString());
  }
  EXPECT_EQ(data, std::vector<std::string>{"LabelDataCaption"});
}

// Run once more by ctest with LC_ALL=C: the summary of a learner on a system without a regional
// format reads "3.01.2027" and "100,00", not "3 Jan 2027" and "100.00".
TEST(InfoPanel, OnASystemWithoutARegionalFormatTheSummaryIsPolish) {
  // The constructor's own choice of locale depends on the system, and the texts below are expected
  // just where the system locale is C. Elsewhere the test is skipped, which is not a failure.
  if (QLocale::system().language() != QLocale::C) GTEST_SKIP() << "the system has a regional format";
  QWidget form;
  form.resize(1024, 768);
  // Built without a locale, unlike in Summary, because the default is what is being tested. The
  // form owns the box here too.
  auto* panel = new InfoPanel(&form);
  form.show();
  // Four answers, all timed out, give the full 100 %, so the decimal separator shows in a
  // three-digit share.
  TRN_RESULTS r = Results(0, 0, 4);
  // A one-digit day and a one-digit month tell the formats apart: the day stays 3 while the month
  // is padded to 01.
  r.StartTime = platform::EncodeDateTime(2027, 1, 3, 9, 30);
  panel->ShowSummary(r, Seconds(3600));
  EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("LabelDataValue"))->text().toStdString(), "3.01.2027");
  EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("LabelTimedOutShare"))->text().toStdString(), "100,00");
}

// Past the total the difference turns negative, 3600 - 3670 = -70 seconds, and has to be shown as
// zero. The case one second before the end also guards the rounding: the rest is a difference of
// two day fractions and may come out slightly under a second, which plain truncation would print
// as 00:00:00.
TEST(InfoPanel, TimeLeftStopsAtZeroOncePastTheTotal) {
  struct Case {
    int working, total;
    const char* left;
  } const cases[] = {
      {0, 3600, "01:00:00"},
      {3599, 3600, "00:00:01"},
      {3600, 3600, "00:00:00"},
      {3600 + 70, 3600, "00:00:00"},  // not 00:01:10, as a negative day count would read
      {600, 0, "00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.working) + " of " + std::to_string(c.total));
    Summary s;
    TRN_RESULTS r = Results(1, 0, 0);
    // Replaces the 5 minutes 12 seconds that Results puts in.
    r.CzasPracy = Seconds(c.working);
    s.panel->ShowSummary(r, Seconds(c.total));
    EXPECT_EQ(s.Text("LabelTimeLeftValue").toStdString(), c.left);
  }
}

// Hours, minutes and seconds are counted from the span itself and not read off a clock face: 71
// seconds are 00:01:11 and leave 3529 of 3600, or 00:58:49. At 25 hours the hour field goes on to
// 25 instead of starting again at 01.
TEST(InfoPanel, BothSpansReadAsDurationsInEveryLocale) {
  struct Case {
    int working, total;
    const char* workingText;
    const char* leftText;
  } const cases[] = {
      {71, 3600, "00:01:11", "00:58:49"},   // not "12:01:11 AM" under en_US
      {0, 1800, "00:00:00", "00:30:00"},
      {13 * 3600 + 5, 3600, "13:00:05", "00:00:00"},  // a 12-hour clock would read 1 PM
      {25 * 3600 + 61, 3600, "25:01:01", "00:00:00"},  // past a day, not round the clock
  };
  // The locales differ in what a localised time would do: a 12-hour clock with AM and PM for the
  // United States, digits other than 0 to 9 for Egypt. The expected texts are the same for all
  // four.
  for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), kPolish, QLocale::c(),
                                QLocale(QLocale::Arabic, QLocale::Egypt)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(c.working));
      Summary s(locale);
      TRN_RESULTS r = Results(1, 0, 0);
      r.CzasPracy = Seconds(c.working);
      s.panel->ShowSummary(r, Seconds(c.total));
      EXPECT_EQ(s.Text("LabelWorkingTimeValue").toStdString(), c.workingText);
      EXPECT_EQ(s.Text("LabelTimeLeftValue").toStdString(), c.leftText);
    }
  }
}

// One expected label. The position is relative to the label's own parent, not to the window. An
// empty text means that ShowSummary fills the label, so its wording is not compared here.
struct Place {
  const char* name;
  const char* text;
  int left, top;
  bool bold;
};

// Rows of labels side by side, in the order they stand; the parent is the box or a group box.
const std::map<std::string, std::vector<std::vector<Place>>> kRows = {
    {"InfoPanel",
     {{{"LabelTitle", "Trening - podsumowanie", 8, 8, true}},
      {{"LabelDataCaption", "Data", 32, 40, false}, {"LabelDataValue", "", 128, 40, true}},
      {{"LabelWorkingTimeCaption", "Czas trwania", 32, 64, false},
       {"LabelWorkingTimeValue", "", 128, 64, true},
       {"LabelWorkingTimeMin", "min", 184, 64, false},
       {"LabelTimeLeftCaption", "Czas do końca", 232, 64, false},
       {"LabelTimeLeftValue", "", 328, 64, true},
       {"LabelTimeLeftMin", "min", 384, 64, false}},
      {{"LabelReplaysCaption", "Liczba powtórzeń prezentacji dźwiękowej", 30, 208, false},
       {"LabelReplaysValue", "", 260, 208, true}}}},
    {"GroupLevel",
     {{{"LabelStartLevelCaption", "początkowy", 8, 16, false}, {"LabelStartLevelValue", "", 104, 16, true}},
      {{"LabelCurrentLevelCaption", "aktualny", 8, 36, false}, {"LabelCurrentLevelValue", "", 104, 36, true}}}},
    {"GroupAnswers",
     {{{"LabelCorrectCaption", "prawidłowe", 8, 16, false},
       {"LabelCorrectValue", "", 88, 16, true},
       {"LabelCorrectOpen", "(", 120, 16, false},
       {"LabelCorrectShare", "", 126, 16, true},
       {"LabelCorrectClose", "%)", 170, 16, false}},
      {{"LabelWrongCaption", "błędne", 8, 32, false},
       {"LabelWrongValue", "", 88, 32, true},
       {"LabelWrongOpen", "(", 120, 32, false},
       {"LabelWrongShare", "", 126, 32, true},
       {"LabelWrongClose", "%)", 170, 32, false}},
      {{"LabelTimedOutCaption", "przekr. czasu", 8, 48, false},
       {"LabelTimedOutValue", "", 88, 48, true},
       {"LabelTimedOutOpen", "(", 120, 48, false},
       {"LabelTimedOutShare", "", 126, 48, true},
       {"LabelTimedOutClose", "%)", 170, 48, false}},
      {{"LabelCorrectionsCaption", "Liczba poprawek", 8, 80, false},
       {"LabelCorrectionsValue", "", 96, 80, true}}}},
};

// Walks each row from left to right and carries along where the previous text ended. The box's top
// of 438 comes from 768 - 230 - 100, the 100 being 13 % of 768 rounded up from 99.84.
TEST(InfoPanel, LabelsStandAtTheirPlacesAndNeverRunIntoEachOther) {
  Summary s;
  s.panel->ShowSummary(Results(2, 1, 0), Seconds(3600));
  // 457 x 230, centred, its bottom 13 % of 768 above the screen's bottom.
  EXPECT_EQ(s.panel->geometry(), QRect((1024 - 457) / 2, 438, 457, 230));
  const auto* level = s.panel->findChild<QGroupBox*>(QStringLiteral("GroupLevel"));
  const auto* answers = s.panel->findChild<QGroupBox*>(QStringLiteral("GroupAnswers"));
  // Both pointers are followed right below, so a missing group box has to end the test here.
  ASSERT_TRUE(level != nullptr && answers != nullptr);
  EXPECT_EQ(level->geometry(), QRect(24, 88, 185, 57));
  EXPECT_EQ(level->title(), QStringLiteral("Poziom"));
  EXPECT_EQ(answers->geometry(), QRect(232, 88, 205, 105));
  EXPECT_EQ(answers->title(), QStringLiteral("Odpowiedzi"));

  int count = 0;
  for (const auto& [parent, rows] : kRows) {
    for (const auto& row : rows) {
      // The right end of the text before, in the parent's coordinates. It starts again at 0 for
      // each row, so a row's first label is held to its designed place, give or take the 3 pixels
      // allowed below.
      int reached = 0;
      for (const Place& p : row) {
        SCOPED_TRACE(p.name);
        const auto* label = s.panel->findChild<QLabel*>(QLatin1String(p.name));
        ASSERT_NE(label, nullptr);
        ++count;
        // The search by name would find the label anywhere in the box, so its parent is checked as
        // well; the coordinates below mean nothing under another parent.
        EXPECT_EQ(label->parent()->objectName().toStdString(), parent);
        if (*p.text != '\0') {
          EXPECT_EQ(label->text(), QString::fromUtf8(p.text));
        }
        EXPECT_EQ(label->y(), p.top);
        EXPECT_EQ(label->height(), 13);
        // The designed place, unless the text before it would run into it (the substituted
        // font is wider than the designed one): then just clear of it.
        EXPECT_GE(label->x(), std::max(p.left, reached));
        // Up to 3 pixels of gap are allowed. With a designed left of 126 and the text before
        // ending at 130, the label may start at 130 to 133; had that text ended at 120, it would
        // have to start at 126 to 129.
        EXPECT_LE(label->x(), std::max(p.left, reached + 3));
        EXPECT_GE(label->width(), label->sizeHint().width());
        // Measured by the text and not by the label's width, which may be larger than the text
        // needs.
        reached = label->x() + label->sizeHint().width();
        EXPECT_LE(reached, label->parentWidget()->width() - 2);  // inside the frame
        // The font asked for by name at 11 pixels, whatever the owner's font.
        EXPECT_EQ(label->font().family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(label->font().pixelSize(), 11);
        EXPECT_EQ(label->font().bold(), p.bold);
      }
    }
  }
  // Closes the check from the other side: a label added to the box but not to kRows makes the
  // numbers differ.
  EXPECT_EQ(s.panel->findChildren<QLabel*>().size(), count);
}

// Qt lists children in the order they were created unless one is raised or lowered later, and that
// order also decides which sibling is painted on top. Only direct children are listed, so the
// labels inside the group boxes do not appear.
TEST(InfoPanel, ChildrenComeInTheDesignedOrder) {
  Summary s;
  std::vector<std::string> names;
  for (const QObject* child : s.panel->children()) {
    // Children without a name are passed over, so unnamed helper objects do not upset the
    // comparison.
    if (!child->objectName().isEmpty()) names.push_back(child->objectName().toStdString());
  }
  const std::vector<std::string> expected = {
      "LabelDataCaption", "LabelWorkingTimeCaption", "LabelWorkingTimeMin", "LabelReplaysCaption",
      "LabelTitle",       "LabelDataValue",          "LabelWorkingTimeValue", "LabelReplaysValue",
      "GroupLevel",       "GroupAnswers",            "LabelTimeLeftCaption",  "LabelTimeLeftMin",
      "LabelTimeLeftValue"};
  EXPECT_EQ(names, expected);
}

}  // namespace
