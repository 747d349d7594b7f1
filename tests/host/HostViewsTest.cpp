// How the host shows results, writes the history as CSV and lends the settings page.
#include <gtest/gtest.h>

#include <QLocale>
#include <QPointer>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QTableWidget>
#include <QToolButton>

#include "host/ClassQuery.h"
#include "host/HistoryView.h"
#include "host/ResultsFormat.h"
#include "host/ResultsView.h"
#include "host/SettingsDialog.h"
#include "platform/Clock.h"
#include "settings/PanelCont.h"
#include "tests/common/TestFiles.h"

namespace {

// Fixes how a length of time is rounded, split and signed; the results and the history print their
// times in this form.
TEST(ResultsFormat, TimesReadAsMinutesAndSeconds) {
  // The C locale writes a decimal point, which the expected texts rely on whatever the system's
  // own settings are.
  QLocale::setDefault(QLocale::c());
  struct Case {
    double seconds;
    int decimals;
    const char* text;
  };
  // Rounding comes before the split into minutes, so 59.6 gives 1:00 and not 0:60, and 59.96 with
  // one decimal gives 1:00.0. Minutes do not turn into hours: 3600 seconds read 60:00. The sign of
  // a negative time stands in front of the whole.
  for (const Case& c : {Case{0, 0, "0:00"}, Case{7, 0, "0:07"}, Case{59.6, 0, "1:00"}, Case{65, 0, "1:05"},
                        Case{3599, 0, "59:59"}, Case{3600, 0, "60:00"}, Case{4.55, 1, "0:04.6"},
                        Case{59.96, 1, "1:00.0"}, Case{-5, 0, "-0:05"}}) {
    EXPECT_EQ(MinutesSeconds(c.seconds, c.decimals), QString::fromLatin1(c.text)) << c.seconds;
  }
  // Zero means that no time was stored, so it must not be shown as a date.
  EXPECT_EQ(DateTimeText(0), QStringLiteral("-"));
}

// The number sets the day and moves the results: Trained(1) has 11 of 13 right, levels 2 to 4 and
// score 61, Trained(2) has 12 of 14, levels 2 to 5 and score 62. Both last 125 seconds, read as
// 2:05.
RunRecord Trained(int n) {
  RunRecord r;
  r.StartTime = platform::EncodeDateTime(2026, 12, n, 16, 5, 0);
  r.CzasPracy = 125.0 / 86400.0;
  r.LevelStart = 2;
  r.LevelStop = 3 + n;
  r.Correct = 10 + n;
  r.Total = 12 + n;
  r.Incorrect = r.Total - r.Correct;
  r.Score = 60.0f + static_cast<float>(n);
  r.MinTime = 2;
  r.MaxTime = 9;
  r.AvgTime = 4.5f;
  r.Props = QStringLiteral("a=1; b=\"2\"; ");
  r.UsrBreak = true;
  return r;
}

// What a run closed in its opening delivers: the record's reset values.
RunRecord WithoutTasks() {
  RunRecord r;
  r.StartTime = platform::EncodeDateTime(2026, 12, 2, 9, 0, 0);
  r.CzasPracy = 3.0 / 86400.0;
  // The start level 100 and the shortest time 60 are not results. A view that printed them would
  // show a level nobody reached and an answer of one minute.
  r.LevelStart = 100;
  r.MinTime = 60;
  return r;
}

TEST(ResultsFormat, EveryFieldHasALabelAndTheHistoryLeavesOutTheLongAndUnusedOnes) {
  QLocale::setDefault(QLocale::c());
  const RunRecord r = Trained(1);
  EXPECT_EQ(ResultFields().size(), 22u);  // every field of the record
  const QString table = ResultsTable(r);
  EXPECT_NE(table.indexOf(QStringLiteral("Czas pracy [min:s]")), -1);
  EXPECT_NE(table.indexOf(QStringLiteral("2:05")), -1);
  EXPECT_NE(table.indexOf(r.Props), -1);
  EXPECT_EQ(table.indexOf(QStringLiteral("Pole zarezerwowane")), -1);  // always 0: out of sight
  const QStringList header = HistoryHeader({r});
  // The 22 fields without the three named below: the settings, the reserved field and, as it is
  // empty here, the script.
  EXPECT_EQ(header.size(), 19);
  for (const char* gone : {"Ustawienia", "Pole zarezerwowane", "Skrypt"}) EXPECT_FALSE(header.contains(QString::fromUtf8(gone)));
  // A reserved value that holds something is shown.
  RunRecord odd = r;
  // One run with a value is enough to bring the column back for all of them, since the heading is
  // chosen from the whole list.
  odd.Reserved = 4;
  odd.Score = 1.5f;
  EXPECT_TRUE(HistoryHeader({r, odd}).contains(QStringLiteral("Pole zarezerwowane")));

  // Fields with the separator or quotes are quoted; the file reads back as written.
  testfiles::TempDir dir;
  const QString path = QString::fromStdString(dir.file("historia.csv"));
  QString error;
  // Written to disk and read back as bytes, because the mark at the start and the line ends would
  // be lost in a comparison of text.
  ASSERT_TRUE(HistoryView::WriteCsv(path, {r, odd}, &error)) << error.toStdString();
  const std::string bytes = testfiles::ReadBytes(path.toStdString());
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");  // spreadsheets then read the Polish letters right
  const QString csv = QString::fromUtf8(QByteArray::fromStdString(bytes.substr(3)));
  const QStringList lines = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Rozpoczęcie;Czas pracy [min:s];")));
  // The 19 columns and the reserved one. The first run holds 0 in that field but gets the cell as
  // well, or its row would slip against the heading. Splitting by ";" is enough here because no
  // cell contains one.
  EXPECT_EQ(lines[1].split(u';').size(), 20);
  EXPECT_NE(lines[2].indexOf(QStringLiteral(";1.50;")), -1);
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral(";tak")));
  // The missing folders are not created; the call fails and gives the reason in the text passed to
  // it.
  EXPECT_FALSE(HistoryView::WriteCsv(QString::fromStdString(dir.file("no/such/dir/x.csv")), {r}, &error));
  // The cause in Polish first; the system's English only on the detail line.
  EXPECT_TRUE(error.startsWith(QStringLiteral("nie ma folderu "))) << error.toStdString();
  QLocale::setDefault(QLocale::system());
}

TEST(ResultsFormat, ACsvCellIsNeverAFormulaNorCarriesAControlCharacter) {
  struct Case {
    QString cell, written;
  };
  const QString bad = QString(QChar(0xFFFD));
  // A leading "=", "+", "-", "@", tab or carriage return gets an apostrophe in front, judged
  // before control characters are replaced: the tab in the fifth case leaves both the apostrophe
  // and the replacement mark. Quoting comes last, so the apostrophe ends up inside the quotes. An
  // "=" further on is plain text, and "Ala = Ola; -1" is quoted only for its semicolon.
  const std::vector<Case> cases = {
      {QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\"")},
      {QStringLiteral("+48 600"), QStringLiteral("'+48 600")},
      {QStringLiteral("-5,00"), QStringLiteral("'-5,00")},
      {QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
      {QStringLiteral("\tAla"), QStringLiteral("'") + bad + QStringLiteral("Ala")},
      {QStringLiteral("\rAla"), QStringLiteral("'") + bad + QStringLiteral("Ala")},
      {QStringLiteral("Ala\x1b[31m"), QStringLiteral("Ala") + bad + QStringLiteral("[31m")},
      {QStringLiteral("Ala\nOla"), QStringLiteral("Ala") + bad + QStringLiteral("Ola")},
      {QStringLiteral("Ala = Ola; -1"), QStringLiteral("\"Ala = Ola; -1\"")},
      {QStringLiteral("Zosia"), QStringLiteral("Zosia")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvLine({c.cell}), c.written + QStringLiteral("\r\n")) << c.cell.toStdString();
  }
  // The same for a learner's history and the class, whatever the text came from.
  RunRecord r = Trained(1);
  // A script that is not empty also brings its column into the history, which is what lets this
  // cell be found.
  r.Script = QStringLiteral("=1+1\x07");
  const QString history = HistoryCsv({r});
  EXPECT_NE(history.indexOf(QStringLiteral(";'=1+1") + bad), -1) << history.toStdString();
  classquery::Row row;
  row.name = QStringLiteral("@Ala\x1b");
  // Section 1 is the line after the heading, that is the learner's own row.
  EXPECT_TRUE(classquery::Csv({row}).section(QStringLiteral("\r\n"), 1).startsWith(QStringLiteral("'@Ala") + bad + u';'));
}

TEST(ResultsView, ReadsAtAGlanceBesideThePreviousRun) {
  QLocale::setDefault(QLocale::c());
  RunRecord before = Trained(1);
  RunRecord now = Trained(2);
  // Leaves 9 of 14 right against 11 of 13 before, while the score rises from 61 to 62. Each line
  // of the summary must be judged by itself, so one says better and the other worse.
  now.Correct = before.Correct - 2;  // a higher score, fewer right answers
  ResultsView first(QStringLiteral("Ala"), now, std::nullopt, QStringLiteral("zapisano"));
  ResultsView second(QStringLiteral("Ala"), now, before, QStringLiteral("zapisano"));
  struct Cell {
    int row, column;
    const char* text;
  };
  // Column 0 is this run, column 1 the previous one and column 2 the verdict. Levels 2 to 5 beat 2
  // to 4, and equal times say so.
  for (const Cell& c : {Cell{0, 0, "62.00"}, Cell{0, 1, "61.00"}, Cell{0, 2, "▲ lepiej"}, Cell{1, 0, "9 z 14"},
                        Cell{1, 1, "11 z 13"}, Cell{1, 2, "▼ gorzej"}, Cell{2, 0, "2 → 5"}, Cell{2, 2, "▲ lepiej"},
                        Cell{3, 0, "2:05"}, Cell{3, 2, "= bez zmian"}}) {
    EXPECT_EQ(second.summary(c.row, c.column)->text(), QString::fromUtf8(c.text)) << c.row << "," << c.column;
  }
  EXPECT_EQ(first.summary(0, 1)->text(), QStringLiteral("—"));
  EXPECT_TRUE(first.summary(0, 2)->text().isEmpty());
  // The whole record waits under "Szczegóły"; without a page the settings keep their names.
  EXPECT_FALSE(second.details()->isVisibleTo(&second));
  second.detailsButton()->click();
  EXPECT_TRUE(second.details()->isVisibleTo(&second));
  QStringList labels;
  for (int row = 0; row < second.details()->rowCount(); ++row) labels << second.details()->verticalHeaderItem(row)->text();
  EXPECT_TRUE(labels.contains(QStringLiteral("Odpowiedzi prawidłowe")));
  // The setting "a" from the run's Props, indented under the heading of the settings.
  EXPECT_TRUE(labels.contains(QStringLiteral("    a")));
  EXPECT_FALSE(labels.contains(QStringLiteral("Pole zarezerwowane")));
  EXPECT_FALSE(labels.contains(QStringLiteral("Skrypt")));
  QLocale::setDefault(QLocale::system());
}

// A run closed before its first task is stored as it came, and read as "brak zadań" with "—"
// for the placeholders: in the results, the history table, the CSV (empty cells) and the chart.
TEST(ResultsView, ATrainingWithoutTasksShowsNoPlaceholders) {
  QLocale::setDefault(QLocale::c());
  const RunRecord empty = WithoutTasks();
  // A good previous run is passed on purpose: even with something to compare to, a run without
  // tasks gets no verdict.
  ResultsView view(QStringLiteral("Ala"), empty, Trained(1), QStringLiteral("zapisano"));
  EXPECT_EQ(view.summary(0, 0)->text(), QStringLiteral("brak zadań"));
  EXPECT_EQ(view.summary(1, 0)->text(), QStringLiteral("brak zadań"));
  EXPECT_EQ(view.summary(2, 0)->text(), QStringLiteral("—"));
  EXPECT_TRUE(view.summary(0, 2)->text().isEmpty());  // nothing to be better or worse than
  // Collected by label, so the checks do not depend on which row a field stands in.
  QHash<QString, QString> details;
  for (int row = 0; row < view.details()->rowCount(); ++row) {
    details.insert(view.details()->verticalHeaderItem(row)->text(), view.details()->item(row, 0)->text());
  }
  for (const char* field : {"Poziom początkowy", "Poziom końcowy", "Wynik", "Najkrótszy czas odpowiedzi [min:s]",
                            "Najdłuższy czas odpowiedzi [min:s]", "Średni czas odpowiedzi [min:s]"}) {
    EXPECT_EQ(details.value(QString::fromUtf8(field)), QStringLiteral("—")) << field;
  }

  // The empty run stands between two full ones, so a view that left it out or moved its neighbours
  // would be noticed.
  const QList<RunRecord> runs{Trained(1), empty, Trained(3)};
  HistoryView history(QStringLiteral("Ala"), QStringLiteral("Próba"), runs);
  const QStringList header = HistoryHeader(runs);
  // Finds the column by its heading, as the table's columns follow HistoryHeader for the same
  // runs.
  auto cell = [&](int row, const char* column) {
    return history.table()->item(row, static_cast<int>(header.indexOf(QString::fromUtf8(column))))->text();
  };
  EXPECT_EQ(cell(1, "Wynik"), QStringLiteral("brak zadań"));
  EXPECT_EQ(cell(1, "Poziom początkowy"), QStringLiteral("—"));
  EXPECT_EQ(cell(1, "Najkrótszy czas odpowiedzi [min:s]"), QStringLiteral("—"));
  EXPECT_EQ(cell(2, "Poziom początkowy"), QStringLiteral("2"));

  const QStringList csv = HistoryCsv(runs).split(QStringLiteral("\r\n"));
  const QStringList cells = csv[2].split(u';');
  for (const char* field : {"Poziom początkowy", "Poziom końcowy", "Wynik", "Najkrótszy czas odpowiedzi [min:s]"}) {
    EXPECT_TRUE(cells[header.indexOf(QString::fromUtf8(field))].isEmpty()) << field;
  }
  // The number of tasks done is a real zero and not a placeholder, so it stays in the file.
  EXPECT_EQ(cells[header.indexOf(QStringLiteral("Zadania wykonane"))], QStringLiteral("0"));

  // The chart has no point for it: runs 1 and 3 only.
  for (QAbstractSeries* series : history.chart()->chart()->series()) {
    const QList<QPointF> points = static_cast<QLineSeries*>(series)->points();
    ASSERT_EQ(points.size(), 2) << series->name().toStdString();
    EXPECT_EQ(points[0].x(), 1);
    EXPECT_EQ(points[1].x(), 3);
  }
  QLocale::setDefault(QLocale::system());
}

// The page belongs to its form and only visits the dialog. It must return to the same parent,
// place and background, whichever way the dialog ends.
TEST(SettingsDialog, LendsThePageAndGivesItBackToItsForm) {
  auto* form = new TKormelandistavurPanelForm();
  // A QPointer turns null when its widget is deleted, which lets the test see who deleted the page
  // and when.
  QPointer<QWidget> panel = form->Panel_Kormelandistavur.data();
  QWidget* home = panel->parentWidget();
  const QRect geometry = panel->geometry();
  const bool autoFill = panel->autoFillBackground();
  {
    SettingsDialog dialog(panel, QStringLiteral("Ustawienia"));
    dialog.show();
    EXPECT_TRUE(dialog.isAncestorOf(panel));
    // Closing must give the page back at once, while the dialog object still exists; the checks
    // below run before its destructor.
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(panel->parentWidget(), home);
    EXPECT_EQ(panel->geometry(), geometry);
    EXPECT_EQ(panel->autoFillBackground(), autoFill);
  }
  {
    // A dialog that goes away without being closed gives it back too.
    SettingsDialog dialog(panel, QStringLiteral("Ustawienia"));
    // No done() here: the scope ends with the dialog still open, so its destructor has to do the
    // returning.
    dialog.show();
  }
  // A widget deletes its children when it is destroyed, so a page left inside the dialog would be
  // gone by now.
  ASSERT_FALSE(panel.isNull());
  EXPECT_EQ(panel->parentWidget(), home);
  // The module's form deletes its page; nothing else did.
  delete form;
  EXPECT_TRUE(panel.isNull());
}

}  // namespace
