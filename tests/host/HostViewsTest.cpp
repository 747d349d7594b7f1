// How the host shows results, writes the history as CSV and lends the settings page.
#include <gtest/gtest.h>

#include <QLocale>
#include <QPointer>
#include <QTableWidget>

#include "host/HistoryView.h"
#include "host/ResultsFormat.h"
#include "host/ResultsView.h"
#include "host/SettingsDialog.h"
#include "settings/PanelCont.h"
#include "tests/common/TestFiles.h"

namespace {

TEST(ResultsFormat, TimesReadAsMinutesAndSeconds) {
  QLocale::setDefault(QLocale::c());
  struct Case {
    double seconds;
    int decimals;
    const char* text;
  };
  for (const Case& c : {Case{0, 0, "0:00"}, Case{7, 0, "0:07"}, Case{59.6, 0, "1:00"}, Case{65, 0, "1:05"},
                        Case{3599, 0, "59:59"}, Case{3600, 0, "60:00"}, Case{4.55, 1, "0:04.6"},
                        Case{59.96, 1, "1:00.0"}, Case{-5, 0, "-0:05"}}) {
    EXPECT_EQ(MinutesSeconds(c.seconds, c.decimals), QString::fromLatin1(c.text)) << c.seconds;
  }
  EXPECT_EQ(DateTimeText(0), QStringLiteral("-"));
}

TEST(ResultsFormat, EveryFieldHasALabelAndTheHistoryLeavesOutTheLongTexts) {
  RunRecord r;
  r.CzasPracy = 125.0 / 86400.0;
  r.Props = QStringLiteral("a=1; b=\"2\"; ");
  r.UsrBreak = true;
  EXPECT_EQ(ResultFields().size(), 22u);  // every field of the record
  const QString table = ResultsTable(r);
  EXPECT_NE(table.indexOf(QStringLiteral("Czas pracy [min:s]")), -1);
  EXPECT_NE(table.indexOf(QStringLiteral("2:05")), -1);
  EXPECT_NE(table.indexOf(r.Props), -1);
  EXPECT_EQ(HistoryHeader().size(), 20);
  EXPECT_FALSE(HistoryHeader().contains(QStringLiteral("Ustawienia")));

  // Fields with the separator or quotes are quoted; the file reads back as written.
  RunRecord odd = r;
  odd.Score = 1.5f;
  testfiles::TempDir dir;
  const QString path = QString::fromStdString(dir.file("historia.csv"));
  QString error;
  ASSERT_TRUE(HistoryView::WriteCsv(path, {r, odd}, &error)) << error.toStdString();
  const std::string bytes = testfiles::ReadBytes(path.toStdString());
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");  // spreadsheets then read the Polish letters right
  const QString csv = QString::fromUtf8(QByteArray::fromStdString(bytes.substr(3)));
  const QStringList lines = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Rozpoczęcie;Czas pracy [min:s];")));
  EXPECT_EQ(lines[1].split(u';').size(), 20);
  EXPECT_NE(lines[2].indexOf(QStringLiteral(";1.50;")), -1);
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral(";tak")));
  EXPECT_FALSE(HistoryView::WriteCsv(QString::fromStdString(dir.file("no/such/dir/x.csv")), {r}, &error));
  EXPECT_FALSE(error.isEmpty());
  QLocale::setDefault(QLocale::system());
}

TEST(ResultsView, ShowsTheRunBesideThePreviousOne) {
  RunRecord now;
  now.Correct = 12;
  RunRecord before;
  before.Correct = 9;
  ResultsView first(QStringLiteral("Ala"), now, std::nullopt, QStringLiteral("zapisano"));
  ResultsView second(QStringLiteral("Ala"), now, before, QStringLiteral("zapisano"));
  const int row = 7;  // "Odpowiedzi prawidłowe"
  ASSERT_EQ(second.table()->verticalHeaderItem(row)->text(), QStringLiteral("Odpowiedzi prawidłowe"));
  EXPECT_EQ(second.table()->item(row, 0)->text(), QStringLiteral("12"));
  EXPECT_EQ(second.table()->item(row, 1)->text(), QStringLiteral("9"));
  EXPECT_EQ(first.table()->item(row, 1)->text(), QStringLiteral("—"));
  EXPECT_EQ(second.table()->rowCount(), 22);
}

TEST(SettingsDialog, LendsThePageAndGivesItBackToItsForm) {
  auto* form = new TKormelandistavurPanelForm();
  QPointer<QWidget> panel = form->Panel_Kormelandistavur.data();
  QWidget* home = panel->parentWidget();
  const QRect geometry = panel->geometry();
  {
    SettingsDialog dialog(panel, QStringLiteral("Ustawienia"));
    dialog.show();
    EXPECT_EQ(panel->parentWidget(), &dialog);
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(panel->parentWidget(), home);
    EXPECT_EQ(panel->geometry(), geometry);
  }
  {
    // A dialog that goes away without being closed gives it back too.
    SettingsDialog dialog(panel, QStringLiteral("Ustawienia"));
    dialog.show();
  }
  ASSERT_FALSE(panel.isNull());
  EXPECT_EQ(panel->parentWidget(), home);
  // The module's form deletes its page; nothing else did.
  delete form;
  EXPECT_TRUE(panel.isNull());
}

}  // namespace
