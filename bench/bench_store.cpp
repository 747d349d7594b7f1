// The results store: saving one run (its number taken at the start, its record at the end, each
// in a write transaction) beside a bare INSERT of the same row on the same connection, and
// opening the store (file checked, schema version read) beside opening the connection alone.
// SQLite on a file, and a local PostgreSQL server started for the run (fsync off, so the figures
// are the program's work rather than the disk's).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench/SummaryReporter.h"
#include "host/ResultsStore.h"
#include "tests/common/PgServer.h"

namespace {

const QString kModule = QStringLiteral("Kormelandistavur");

// Where the benchmarks find their stores. main fills this in before anything runs, and an empty
// string makes the benchmarks for that backend report an error and return before their loop.
struct Targets {
  QString sqlite;
  QString postgres;  // empty without a server
};

Targets& Where() {
  static Targets t;
  return t;
}

// Both save benchmarks write this record, so they differ in the work around the row. Fields not
// set here keep the values RunRecord gives them.
RunRecord Sample() {
  RunRecord r;
  r.StartTime = 46014.25;
  r.Correct = 9;
  r.Total = 12;
  r.Score = 66.25f;
  r.Props = QStringLiteral("KormelandistavurCkPoziom=3; KormelandistavurCBSzybkosc=szybkie; ");
  return r;
}

// backend is the benchmark's Arg: 0 picks SQLite, 1 PostgreSQL. The reference points into the
// static Targets, so it outlives the call.
const QString& Target(int backend) { return backend == 0 ? Where().sqlite : Where().postgres; }

void BM_SaveRun(benchmark::State& state) {
  if (Target(static_cast<int>(state.range(0))).isEmpty()) {
    state.SkipWithError("no PostgreSQL server");
    return;
  }
  ResultsStore store;
  store.Open(Target(static_cast<int>(state.range(0))));
  const int user = store.UserNamed(QStringLiteral("Bench"))->id;
  const RunRecord record = Sample();
  for (auto _ : state) {
    // The token from ReserveRun ties the finished record to the number just taken. When reserving
    // fails, the || leaves StoreRun uncalled, and the break is needed because SkipWithError does
    // not end the loop by itself.
    const auto reserved = store.ReserveRun(user, kModule);
    if (!reserved || !store.StoreRun(user, kModule, reserved->token, record)) {
      state.SkipWithError(store.Error().toStdString().c_str());
      break;
    }
  }
}
// ArgName makes the registered names end in /pg:0 and /pg:1, the suffixes main puts together to
// look the figures up. Rename one and the other must follow.
BENCHMARK(BM_SaveRun)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMicrosecond);

// The same row in one plain INSERT on the store's own connection: no number taken, no token
// looked up, no settings written.
void BM_SaveRun_Baseline_BareInsert(benchmark::State& state) {
  if (Target(static_cast<int>(state.range(0))).isEmpty()) {
    state.SkipWithError("no PostgreSQL server");
    return;
  }
  ResultsStore store;
  store.Open(Target(static_cast<int>(state.range(0))));
  // A user other than BM_SaveRun's keeps these hand-numbered rows apart from the ones numbered by
  // ReserveRun for the same module.
  const int user = store.UserNamed(QStringLiteral("Bare"))->id;
  const RunRecord r = Sample();
  QSqlQuery q(QSqlDatabase::database(store.ConnectionName()));
  // Prepared once, outside the timed loop. Of the 27 columns, finished is the literal 1, which
  // leaves 26 placeholders, and the token is bound at position 25 counted from 0.
  q.prepare(QStringLiteral(
      "INSERT INTO runs (user_id, module, run_number, start_time, czas_pracy, pause_time, host_param1, host_param2,"
      " level_start, level_stop, correct, incorrect, total, time_exp, pauses, reserved, corrections, score,"
      " min_time, max_time, avg_time, script, props, percent, usr_break, finished, token)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"));
  static int number = 0;  // across the repeated calls of this benchmark
  for (auto _ : state) {
    int at = 0;
    // The values stand in the order of the column list above, since binding goes by position
    // alone; a column added there needs its value at the same place here. Making the UUID for the
    // token is part of the timed work.
    for (const QVariant& v :
         {QVariant(user), QVariant(kModule), QVariant(++number), QVariant(r.StartTime), QVariant(r.CzasPracy),
          QVariant(r.PauseTime), QVariant(r.HostParam1), QVariant(r.HostParam2), QVariant(r.LevelStart),
          QVariant(r.LevelStop), QVariant(r.Correct), QVariant(r.Incorrect), QVariant(r.Total), QVariant(r.TimeExp),
          QVariant(r.Pauses), QVariant(r.Reserved), QVariant(r.Corrections), QVariant(double(r.Score)),
          QVariant(double(r.MinTime)), QVariant(double(r.MaxTime)), QVariant(double(r.AvgTime)), QVariant(QString("")),
          QVariant(r.Props), QVariant(r.Percent), QVariant(0), QVariant(QUuid::createUuid().toString())}) {
      q.bindValue(at++, v);
    }
    if (!q.exec()) {
      state.SkipWithError(q.lastError().text().toStdString().c_str());
      break;
    }
  }
}
BENCHMARK(BM_SaveRun_Baseline_BareInsert)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMicrosecond);

// The store is built and destroyed in each pass, so its destructor counts too; the baseline
// likewise closes and removes its connection every time.
void BM_OpenStore(benchmark::State& state) {
  const QString& target = Target(static_cast<int>(state.range(0)));
  if (target.isEmpty()) {
    state.SkipWithError("no PostgreSQL server");
    return;
  }
  for (auto _ : state) {
    ResultsStore store;
    if (!store.Open(target)) {
      state.SkipWithError(store.Error().toStdString().c_str());
      break;
    }
  }
}
BENCHMARK(BM_OpenStore)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMicrosecond);

void BM_OpenStore_Baseline_ConnectionAlone(benchmark::State& state) {
  const QString& target = Target(static_cast<int>(state.range(0)));
  if (target.isEmpty()) {
    state.SkipWithError("no PostgreSQL server");
    return;
  }
  const StoreTarget t = StoreTarget::Parse(target);
  const bool lite = t.backend == StoreTarget::Backend::SQLite;
  for (auto _ : state) {
    {
      // The inner block destroys db before removeDatabase runs; Qt wants no QSqlDatabase handle
      // left on a connection when it is removed. The removal frees the name "bare" for the next
      // pass.
      QSqlDatabase db = QSqlDatabase::addDatabase(lite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
                                                  QStringLiteral("bare"));
      db.setDatabaseName(lite ? t.file : t.database);
      if (!lite) {
        db.setHostName(t.host);
        db.setUserName(t.user);
      }
      if (!db.open()) state.SkipWithError("open failed");
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
  }
}
BENCHMARK(BM_OpenStore_Baseline_ConnectionAlone)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt loads its SQL drivers as plugins, which needs the application object first.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  std::string folder = (std::filesystem::temp_directory_path() / "kv-bench-store-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return 1;
  Where().sqlite = QString::fromStdString(folder + "/wyniki.sqlite");
  {
    ResultsStore store;
    if (!store.Open(Where().sqlite)) return 1;
  }
  PgServer& pg = PgServer::Shared();
  if (pg.Running()) {
    // A new database for this run. When the store cannot be opened in it, the target goes back to
    // empty, and the PostgreSQL benchmarks skip themselves.
    Where().postgres = pg.Uri(pg.NewDatabase());
    ResultsStore store;
    if (!store.Open(Where().postgres)) Where().postgres.clear();
  } else {
    std::printf("no PostgreSQL server, its figures are skipped: %s\n", pg.SkipReason().toLocal8Bit().constData());
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nsummary (figure | baseline in the same run)\n");
  for (const char* backend : {"0", "1"}) {
    const std::string arg = std::string("/pg:") + backend;
    const char* name = backend[0] == '0' ? "SQLite" : "PostgreSQL";
    // A negative figure counts as no result, so a backend that was skipped gets no line. Times
    // come in nanoseconds: 250,000 prints as 250 us.
    const double save = reporter.Nanoseconds("BM_SaveRun" + arg);
    const double bare = reporter.Nanoseconds("BM_SaveRun_Baseline_BareInsert" + arg);
    const double open = reporter.Nanoseconds("BM_OpenStore" + arg);
    const double connect = reporter.Nanoseconds("BM_OpenStore_Baseline_ConnectionAlone" + arg);
    if (save >= 0) std::printf("  %s, save one run: %.0f us | bare INSERT %.0f us\n", name, save / 1e3, bare / 1e3);
    if (open >= 0) std::printf("  %s, open the store: %.0f us | connection alone %.0f us\n", name, open / 1e3, connect / 1e3);
  }
  benchmark::Shutdown();
  PgServer::ShutdownShared();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
