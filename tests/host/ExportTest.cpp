// `trening --export`: the real program, without a display, on a SQLite file and on a PostgreSQL
// server the tests start. What it prints is what the window's "Eksportuj do CSV…" writes.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTableWidget>

#include "host/ClassQuery.h"
#include "host/ClassView.h"
#include "host/HistoryView.h"
#include "host/Localization.h"
#include "host/ResultsFormat.h"
#include "host/ResultsStore.h"
#include "host/TaskAnalysis.h"
#include "tests/common/PgServer.h"
#include "tests/common/TestFiles.h"
#include "tests/host/RawDb.h"
#include "tests/host/StoredAnswers.h"

namespace {

using Backend = StoreTarget::Backend;
// The one exercise the tests store runs under. The cases that leave out --exercise still expect
// its runs, so the program has to come to it by itself.
const QString kModule = QStringLiteral("Kormelandistavur");

// What one run of the program left behind. The status stays -1 when the program did not start,
// hung or crashed, so such a run matches none of the expected codes 0, 1 and 2.
struct Printed {
  int status = -1;
  QByteArray out;
  QString err;
};

// The program as a script runs it: no display, no platform chosen.
Printed Trening(const QStringList& args, const testfiles::TempDir& home) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A platform set for the test run itself, such as offscreen, would hide a program that cannot do
  // without a display, so it goes as well.
  for (const char* gone : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) env.remove(QLatin1String(gone));
  // Data and settings are looked for in the test's own folder, so nothing kept by the person
  // running the tests gets into the output.
  env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(home.file("data")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.file("config")));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(KV_BIN_DIR "/trening"), args);
  Printed printed;
  // A program that failed to start ends the wait too. One still running after 60 seconds is killed
  // when the QProcess goes out of scope.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return printed;
  printed.status = p.exitCode();
  printed.out = p.readAllStandardOutput();
  printed.err = QString::fromUtf8(p.readAllStandardError());
  return printed;
}

// Half past ten lies well inside the day, so a filter by whole days has no midnight edge to
// decide.
double Day(int month, int day) { return DateTimeToDayTime(QDateTime(QDate(2026, month, day), QTime(10, 30))); }

// A finished run of ten tasks lasting 90 seconds, written as a fraction of a day because that is
// the record's unit.
RunRecord Trained(double start, int correct) {
  RunRecord r;
  r.StartTime = start;
  r.CzasPracy = 90.0 / 86400.0;
  r.LevelStart = 1;
  r.LevelStop = 3;
  r.Correct = correct;
  r.Total = 10;
  // Spreads the scores on both sides of zero: 5, 6 and 7 right answers give 0, 20 and 40, and 2
  // give -60.
  r.Score = static_cast<float>(correct * 20 - 100);
  r.MinTime = 1;
  r.MaxTime = 7;
  r.AvgTime = 3.5f;
  r.Props = QStringLiteral("KormelandistavurCkPoziom=1; ");
  return r;
}

class Export : public ::testing::TestWithParam<Backend> {
 protected:
  // Opens an empty database on the chosen backend and fills it the same way for both, so the
  // expectations need not know which one they run on. A failed assertion or a skip here keeps the
  // test's body from running.
  void SetUp() override {
    if (GetParam() == Backend::SQLite) {
      target_ = QString::fromStdString(dir_.file("wyniki.sqlite"));
    } else {
      // The server is shared between the tests but each one gets a new database, so runs stored by
      // one test cannot show up in another.
      PgServer& pg = PgServer::Shared();
      if (!pg.Running()) GTEST_SKIP() << "no PostgreSQL server: " << pg.SkipReason().toStdString();
      target_ = pg.Uri(pg.NewDatabase());
    }
    ASSERT_TRUE(store_.Open(target_)) << store_.Error().toStdString();
    // A name a spreadsheet would take for a formula, and runs on three days.
    const auto ala = store_.UserNamed(QStringLiteral("Ala"));
    const auto formula = store_.UserNamed(QStringLiteral("=Zły"));
    // Ewa has no runs. The class export must still list her, which is why that test expects three
    // rows.
    store_.UserNamed(QStringLiteral("Ewa"));
    ASSERT_TRUE(ala && formula);
    ala_ = ala->id;
    // Ala's runs 1, 2 and 3 fall on 1, 2 and 3 March with 5, 6 and 7 right answers, so a filter by
    // date picks rows that can be told apart.
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(store_.AddRun(ala_, kModule, n, Trained(Day(3, n), 4 + n)));
    ASSERT_TRUE(store_.AddRun(formula->id, kModule, 1, Trained(Day(3, 2), 2)));
    localization::UsePolishFormats();  // as the program prints
  }
  // The default locale belongs to the whole process, so it is put back for the tests that follow.
  // This runs after a skipped SetUp too.
  void TearDown() override { QLocale::setDefault(QLocale::system()); }

  // Puts the test's database in front of the arguments. Cases about another database file leave
  // this out and name their own.
  QStringList Args(QStringList args) const { return QStringList{QStringLiteral("--db"), target_} + args; }

  // Declared before the store so that it outlives it: members are destroyed in reverse order, and
  // the SQLite file lies in this folder.
  testfiles::TempDir dir_;
  QString target_;
  ResultsStore store_;
  int ala_ = 0;
};

// The lambda gives each instance a readable ending, so a failure reads as
// Backends/Export.<test>/SQLite and not as a bare index.
INSTANTIATE_TEST_SUITE_P(Backends, Export, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL"; });

TEST_P(Export, PrintsTheWindowsCsvOfALearnersRunsAndOfTheClass) {
  // The history's file, as its window writes it, whole and for the second of March only.
  QList<RunRecord> runs;
  for (const auto& r : store_.Runs(ala_, kModule)) runs << r.record;
  const QString file = QString::fromStdString(dir_.file("historia.csv"));
  QString error;
  ASSERT_TRUE(HistoryView::WriteCsv(file, runs, &error)) << error.toStdString();
  // The name is given in small letters on purpose: the stored "Ala" must be found whatever the
  // case.
  Printed all = Trening(Args({QStringLiteral("--export"), QStringLiteral("runs"), QStringLiteral("--user"), QStringLiteral("ala")}), dir_);
  EXPECT_EQ(all.status, 0) << all.err.toStdString();
  EXPECT_EQ(all.out.toStdString(), testfiles::ReadBytes(file.toStdString()));
  // The heading and three runs, each closed by its own line end.
  EXPECT_EQ(QString::fromUtf8(all.out).count(QStringLiteral("\r\n")), 4);

  // The same options joined with "=" must work as well. Both bounds name 2 March, so the range has
  // to include its end day or nothing would be left.
  Printed one = Trening(Args({QStringLiteral("--export=runs"), QStringLiteral("--user=Ala"), QStringLiteral("--exercise"), kModule,
                              QStringLiteral("--from"), QStringLiteral("2026-03-02"), QStringLiteral("--to"),
                              QStringLiteral("2026-03-02")}),
                        dir_);
  EXPECT_EQ(one.status, 0) << one.err.toStdString();
  // HistoryCsv gives the text alone; the UTF-8 mark in front belongs to the file and is added
  // here. Of the three runs, the middle one is that of 2 March.
  EXPECT_EQ(one.out, "\xEF\xBB\xBF" + HistoryCsv({runs[1]}).toUtf8());

  // The class as its window opens: everyone, in the table's order.
  ClassView view(store_, kModule);
  QList<classquery::Row> shown;
  // The view's rows need not stand in the table's order, so each table line is matched to its row
  // by the name in the first cell. Names differ here, so a line finds one row.
  for (int r = 0; r < view.table()->rowCount(); ++r) {
    for (const auto& row : view.rows()) {
      if (classquery::Cells(row).front() == view.table()->item(r, 0)->text()) shown << row;
    }
  }
  ASSERT_EQ(shown.size(), 3);
  Printed cls = Trening(Args({QStringLiteral("--export"), QStringLiteral("class")}), dir_);
  EXPECT_EQ(cls.status, 0) << cls.err.toStdString();
  EXPECT_EQ(cls.out, "\xEF\xBB\xBF" + classquery::Csv(shown).toUtf8());
  EXPECT_TRUE(QString::fromUtf8(cls.out).contains(QStringLiteral("\r\n'=Zły;1;")));
}

// The analysis of the tasks as the window exports it, whole, for some days, for one learner.
TEST_P(Export, PrintsTheAnalysisOfTheTasks) {
  // A second connection to the same database, used to write answers straight into the stored runs.
  RawDb raw(target_);
  const auto formula = store_.FindUser(QStringLiteral("=Zły"));
  ASSERT_TRUE(formula);
  // Every run gets twelve answers over two tasks that alternate. The flag i % n == 0 holds for 12,
  // 6 and 4 of them in runs 1, 2 and 3, and the last value climbs to 911, 922 and 933, so leaving
  // out a run changes the figures.
  for (int n = 1; n <= 3; ++n) {
    QList<storedanswers::Answer> answers;
    for (int i = 0; i < 12; ++i) answers.append({1, 1, 1 + i % 2, 100u + static_cast<quint64>(i % 2), QStringLiteral("=źle"), i % n == 0, 900 + i * n});
    storedanswers::Add(raw, storedanswers::RunId(raw, ala_, kModule, n), answers);
  }
  // This answer hangs on the other learner's run of 2 March: it counts in the first two cases and
  // has to be missing from the one for Ala.
  storedanswers::Add(raw, storedanswers::RunId(raw, formula->id, kModule, 1),
                     {{1, 1, 1, 100, QStringLiteral("=źle"), false, 4000}});
  const QSqlDatabase db = QSqlDatabase::database(store_.ConnectionName());
  struct Case {
    QStringList args;
    taskanalysis::Filter filter;
  };
  // Each case pairs the arguments with the filter they should amount to. The second drops the run
  // of 1 March; the third finds Ala by capitals.
  const std::vector<Case> cases = {
      {{}, {kModule, {}, {}, {}}},
      {{QStringLiteral("--from"), QStringLiteral("2026-03-02"), QStringLiteral("--to"), QStringLiteral("2026-03-03")},
       {kModule, QDate(2026, 3, 2), QDate(2026, 3, 3), {}}},
      {{QStringLiteral("--user"), QStringLiteral("ALA"), QStringLiteral("--exercise"), kModule}, {kModule, {}, {}, {ala_}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    QString error;
    const auto analysis = taskanalysis::Compute(db, c.filter, &error);
    ASSERT_TRUE(analysis) << error.toStdString();
    // Without this, two empty analyses would agree and prove nothing.
    ASSERT_FALSE(analysis->tasks.isEmpty());
    const Printed p = Trening(Args(QStringList{QStringLiteral("--export"), QStringLiteral("tasks")} + c.args), dir_);
    EXPECT_EQ(p.status, 0) << p.err.toStdString();
    EXPECT_EQ(p.out, "\xEF\xBB\xBF" + taskanalysis::Csv(*analysis).toUtf8());
    // A wrong word a spreadsheet would take for a formula is only text.
    EXPECT_TRUE(QString::fromUtf8(p.out).contains(QStringLiteral(";'=źle;"))) << p.out.toStdString();
  }
}

// Status 2 stands for a command line that makes no sense as typed, status 1 for a sensible one
// whose learner, exercise or file cannot be had.
TEST_P(Export, RefusesWhatItCannotPrintInASentenceAndAStatus) {
  // A SQLite file opens with a fixed header, so 5000 letters are a file that exists and is no
  // database.
  testfiles::WriteBytes(dir_.file("zepsuty.sqlite"), std::string(5000, 'z'));
  struct Case {
    QStringList args;
    int status;
    const char* said;
  };
  const QString other = QString::fromStdString(dir_.file("zepsuty.sqlite"));
  // The two bad dates fail differently: "2.03.2026" is not in the year-first form, while
  // "2026-02-30" has the form but names no day. The last case adds ".brak" to get a path where
  // nothing was written; SQLite by default creates a missing file on opening, hence the check
  // after the loop.
  const std::vector<Case> cases = {
      {Args({QStringLiteral("--export"), QStringLiteral("runs"), QStringLiteral("--user"), QStringLiteral("Nikt")}), 1,
       "nie ma ucznia „Nikt”"},
      {Args({QStringLiteral("--export"), QStringLiteral("class"), QStringLiteral("--exercise"), QStringLiteral("Inne")}), 1,
       "nie ma ćwiczenia „Inne”"},
      {Args({QStringLiteral("--export"), QStringLiteral("runs")}), 2, "podaj go (--user IMIĘ)"},
      {Args({QStringLiteral("--export"), QStringLiteral("zadania")}), 2, "Nieznany rodzaj eksportu „zadania”"},
      {Args({QStringLiteral("--export"), QStringLiteral("tasks"), QStringLiteral("--exercise"), QStringLiteral("Inne")}), 1,
       "nie ma ćwiczenia „Inne”"},
      {Args({QStringLiteral("--export"), QStringLiteral("tasks"), QStringLiteral("--user"), QStringLiteral("Nikt")}), 1,
       "nie ma ucznia „Nikt”"},
      {Args({QStringLiteral("--export"), QStringLiteral("tasks"), QStringLiteral("--from"), QStringLiteral("2.03.2026")}), 2,
       "niepoprawna data „2.03.2026”"},
      {{QStringLiteral("--export"), QStringLiteral("tasks"), QStringLiteral("--db"), other}, 1, "uszkodzony"},
      {Args({QStringLiteral("--export"), QStringLiteral("class"), QStringLiteral("--to"), QStringLiteral("2026-02-30")}), 2,
       "niepoprawna data „2026-02-30”"},
      {{QStringLiteral("--export"), QStringLiteral("class"), QStringLiteral("--db"), other}, 1, "uszkodzony"},
      {{QStringLiteral("--export"), QStringLiteral("class"), QStringLiteral("--db"), other + QStringLiteral(".brak")}, 1,
       "Nie ma pliku bazy wyników"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const Printed p = Trening(c.args, dir_);
    EXPECT_EQ(p.status, c.status) << p.err.toStdString();
    // Output is often redirected into a file, so a refusal must leave standard output empty and
    // speak on the error stream.
    EXPECT_TRUE(p.out.isEmpty());
    EXPECT_TRUE(p.err.startsWith(QStringLiteral("trening: "))) << p.err.toStdString();
    EXPECT_TRUE(p.err.contains(QString::fromUtf8(c.said))) << p.err.toStdString();
  }
  // Nothing was made where no file was.
  EXPECT_FALSE(QFile::exists(other + QStringLiteral(".brak")));
}

}  // namespace
