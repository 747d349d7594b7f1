// The teacher's class view on runs stored by real training runs (the fake module through its
// exports), on a SQLite file and on a real PostgreSQL server; and the printed report, read
// back with pdftotext.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QSqlQuery>
#include <QTableWidget>
#include <cstdlib>
#include <filesystem>

#include "host/ClassQuery.h"
#include "host/ClassView.h"
#include "host/HostContext.h"
#include "host/Localization.h"
#include "host/ProgressReport.h"
#include "host/ResultsFormat.h"
#include "tests/common/TestFiles.h"
#include "tests/common/PgServer.h"

namespace {

// Ala trains three times (the fake scores 77.5, 80 and 82.5 on days 1 to 3), Ola once and then
// closes a run in its opening, Ewa never.
struct TrainedClass {
  // `database`: a SQLite file of its own when empty, else a postgresql:// address.
  explicit TrainedClass(const QString& database = QString()) {
    std::filesystem::copy_file(std::string(KV_FAKE_MODULE_DIR) + "/qev_Fake.so", modules.file("qev_Fake.so"));
    const QString target = database.isEmpty() ? QString::fromStdString(data.file("db.sqlite")) : database;
    EXPECT_TRUE(context.OpenStore(target)) << context.store.Error().toStdString();
    context.LoadModules(QString::fromStdString(modules.str()), qApp, QGuiApplication::primaryScreen());
    module = context.catalog.Modules().front().get();
    Train(QStringLiteral("Ala"), 3);
    Train(QStringLiteral("Ola"), 1);
    setenv("KV_FAKE_NO_TASKS", "1", 1);
    Train(QStringLiteral("Ola"), 1);
    unsetenv("KV_FAKE_NO_TASKS");
    context.SetUser(QStringLiteral("Ewa"));
  }
  void Train(const QString& name, int runs) {
    ASSERT_TRUE(context.SetUser(name));
    for (int i = 0; i < runs; ++i) ASSERT_TRUE(context.Run(*module).stored);
  }
  QSqlDatabase Database() const { return QSqlDatabase::database(context.store.ConnectionName(), false); }

  testfiles::TempDir modules, data;
  HostContext context;
  ExerciseModule* module = nullptr;
};

const classquery::Row* Find(const QList<classquery::Row>& rows, const char* name) {
  for (const auto& r : rows) {
    if (r.name == QString::fromUtf8(name)) return &r;
  }
  return nullptr;
}

// The figures the runs above must give, in the whole period and from the second day on.
void ExpectFigures(const QSqlDatabase& db) {
  QString error;
  const QList<classquery::Row> all = classquery::Rows(db, {QStringLiteral("Fake"), QDate(), QDate(), {}}, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_EQ(all.size(), 3);
  const auto* ala = Find(all, "Ala");
  const auto* ola = Find(all, "Ola");
  const auto* ewa = Find(all, "Ewa");
  ASSERT_TRUE(ala && ola && ewa);
  EXPECT_EQ(ala->trainings, 3);
  EXPECT_DOUBLE_EQ(ala->last, 46003.5);
  EXPECT_DOUBLE_EQ(ala->lastScore, 82.5);
  EXPECT_EQ(ala->lastLevel, 3);
  EXPECT_EQ(ala->trend, classquery::Trend::Better);
  EXPECT_EQ(ola->trainings, 1);  // the run without tasks is no training
  EXPECT_DOUBLE_EQ(ola->last, 46001.5);
  EXPECT_EQ(ola->trend, classquery::Trend::None);
  EXPECT_EQ(ewa->trainings, 0);
  EXPECT_EQ(classquery::Exercises(db), QStringList{QStringLiteral("Fake")});

  const QDate second = DayTimeToDateTime(46002.5).date();
  const QList<classquery::Row> later = classquery::Rows(db, {QStringLiteral("Fake"), second, QDate(), {}}, &error);
  EXPECT_EQ(Find(later, "Ala")->trainings, 2);
  EXPECT_EQ(Find(later, "Ola")->trainings, 0);
  const QList<classquery::Row> first =
      classquery::Rows(db, {QStringLiteral("Fake"), QDate(), second.addDays(-1), {}}, &error);
  EXPECT_EQ(Find(first, "Ala")->trainings, 1);
  EXPECT_EQ(Find(first, "Ala")->trend, classquery::Trend::None);
  EXPECT_TRUE(classquery::Rows(db, {QStringLiteral("Inne"), QDate(), QDate(), {}}, &error).size() == 3);
}

TEST(ClassView, FiguresOfRealRunsOnASqliteFile) {
  TrainedClass trained;
  ExpectFigures(trained.Database());

  // The view shows them, sorts them and filters them.
  ClassView view(trained.context.store, QStringLiteral("Fake"));
  QTableWidget* table = view.table();
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Ala"));
  EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("3"));
  EXPECT_EQ(table->item(2, 0)->text(), QStringLiteral("Ola"));
  EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("—"));  // Ewa: no training
  table->sortByColumn(1, Qt::DescendingOrder);
  EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Ala"));
  EXPECT_EQ(table->item(2, 0)->text(), QStringLiteral("Ewa"));
  table->sortByColumn(3, Qt::AscendingOrder);  // by score, a user without one first
  EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Ewa"));
  EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("Ola"));
  view.from()->setDate(DayTimeToDateTime(46002.5).date());
  EXPECT_EQ(view.rows().size(), 3);
  EXPECT_EQ(Find(view.rows(), "Ala")->trainings, 2);

  // The CSV holds the same figures, an empty cell where there is nothing.
  const QStringList csv = classquery::Csv(view.rows()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(csv.size(), 4);
  EXPECT_TRUE(csv[0].startsWith(QStringLiteral("Uczeń;Treningi;Ostatni trening;")));
  EXPECT_TRUE(csv.contains(QStringLiteral("Ewa;0;;;;"))) << csv.join(u'|').toStdString();

  // Names in the order of the Polish alphabet, whatever the system's locale.
  for (const char* name : {"Zenon", "łucja żółć", "Łukasz"}) ASSERT_TRUE(trained.context.SetUser(QString::fromUtf8(name)));
  ClassView more(trained.context.store, QStringLiteral("Fake"));
  QStringList names;
  for (int r = 0; r < more.table()->rowCount(); ++r) names << more.table()->item(r, 0)->text();
  EXPECT_EQ(names.join(u'|'), QStringLiteral("Ala|Ewa|łucja żółć|Łukasz|Ola|Zenon"));
}

TEST(ClassView, TheSameFiguresFromAPostgresqlServer) {
  PgServer& pg = PgServer::Shared();
  if (!pg.Running()) GTEST_SKIP() << pg.SkipReason().toStdString();
  const QString database = pg.NewDatabase();
  ASSERT_FALSE(database.isEmpty()) << pg.SkipReason().toStdString();
  TrainedClass trained(pg.Uri(database));
  ASSERT_EQ(trained.context.store.Target().backend, StoreTarget::Backend::PostgreSQL);
  ExpectFigures(trained.Database());
}

// The run after one without tasks is compared with the last run that had some.
TEST(ClassView, ARunIsComparedWithTheLastOneWithTasks) {
  TrainedClass trained;
  ASSERT_TRUE(trained.context.SetUser(QStringLiteral("Ola")));
  const RunOutcome third = trained.context.Run(*trained.module);
  ASSERT_EQ(third.runNumber, 3);
  ASSERT_TRUE(third.previous);
  EXPECT_EQ(third.previous->HostParam2, 1);
  const auto compared = trained.context.PreviousWithTasks(*trained.module, third.runNumber);
  ASSERT_TRUE(compared);
  EXPECT_EQ(compared->HostParam2, 1);
}

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(60000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ProgressReport, ThePdfHoldsTheLearnersNumbers) {
  localization::UsePolishFormats();
  TrainedClass trained;
  QList<RunRecord> runs;
  ASSERT_TRUE(trained.context.SetUser(QStringLiteral("Łucja Żółć")));
  for (int i = 0; i < 2; ++i) trained.context.Run(*trained.module);
  setenv("KV_FAKE_NO_TASKS", "1", 1);
  trained.context.Run(*trained.module);
  unsetenv("KV_FAKE_NO_TASKS");
  for (const auto& r : trained.context.store.Runs(trained.context.user.id, QStringLiteral("Fake"))) runs << r.record;
  ASSERT_EQ(runs.size(), 3);

  const QString pdf = QString::fromStdString(trained.data.file("raport.pdf"));
  QString error;
  ASSERT_TRUE(progressreport::Write(pdf, QStringLiteral("Łucja Żółć"), QStringLiteral("Próba"), runs, &error))
      << error.toStdString();
  QString text = PdfText(pdf);
  ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) read nothing";
  // pdftotext spaces the table's small print as it guesses; compare without blanks.
  auto bare = [](QString s) { return s.remove(u' '); };
  text = bare(text);
  for (const QString& piece :
       {QStringLiteral("Raport postępów"), QStringLiteral("Uczeń: Łucja Żółć"), QStringLiteral("Ćwiczenie: Próba"),
        QStringLiteral("Okres: %1 – %2").arg(DateText(runs[0].StartTime), DateText(runs[2].StartTime)),
        QStringLiteral("Treningi: 3 (w tym 1 bez zadań)"), QStringLiteral("Średni wynik: 78,75"),
        QStringLiteral("Poziom: 2 → 3"), QStringLiteral("7 z 9"), QStringLiteral("80,00"),
        QStringLiteral("brak zadań")}) {
    EXPECT_TRUE(text.contains(bare(piece))) << piece.toStdString() << "\nin:\n" << text.toStdString();
  }

  // A long history goes on over pages; a file that cannot be made is refused with a reason.
  QList<RunRecord> many;
  for (int i = 0; i < 80; ++i) many << runs[i % 2];
  ASSERT_TRUE(progressreport::Write(pdf, QStringLiteral("Ala"), QStringLiteral("Próba"), many, &error));
  EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("strona 3")));
  EXPECT_FALSE(progressreport::Write(QString::fromStdString(trained.data.file("brak/raport.pdf")),
                                     QStringLiteral("Ala"), QStringLiteral("Próba"), runs, &error));
  EXPECT_FALSE(error.isEmpty());
  QLocale::setDefault(QLocale::system());
}

}  // namespace
