// The results store on a class-sized database: 40 learners with 50, 500 and 2,000 runs each, on
// an SQLite file (in memory where the machine allows) and on a local PostgreSQL server started
// for the run (fsync off), so that the figures are the program's work rather than the disk's. Each figure beside its baseline on the same
// connection: opening the store (file checked, schema version read) beside opening the
// connection alone; saving one run (its number taken at the start, its record at the end)
// beside a bare INSERT of the same row, and with the answers of its 30 tasks; a learner's
// Historia and the class view beside the plain SELECT of what they show; the PDF report and the
// CSV of a learner's runs, whose time per run should not grow with the runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "bench/StoreFill.h"
#include "bench/SummaryReporter.h"
#include "host/ClassView.h"
#include "host/HistoryView.h"
#include "host/ProgressReport.h"
#include "host/ResultsFormat.h"
#include "host/ResultsStore.h"
#include "tests/common/PgServer.h"

namespace {

using storefill::kModule;
constexpr int kLearners = 40;
const std::vector<int64_t> kRuns = {50, 500, 2000};

std::string folder;
// The database of each back-end (0 SQLite, 1 PostgreSQL) and size; missing without a server.
std::map<std::pair<int64_t, int64_t>, QString> databases;

const QString* Target(const benchmark::State& state) {
  auto found = databases.find({state.range(0), state.range(1)});
  return found == databases.end() ? nullptr : &found->second;
}

// The store of the benchmark's database, open; null (the benchmark skipped) when it cannot be.
std::unique_ptr<ResultsStore> OpenStore(benchmark::State& state) {
  const QString* target = Target(state);
  if (target == nullptr) {
    state.SkipWithError("no PostgreSQL server");
    return nullptr;
  }
  auto store = std::make_unique<ResultsStore>();
  if (!store->Open(*target)) {
    state.SkipWithError(store->Error().toStdString().c_str());
    return nullptr;
  }
  return store;
}

QList<RunRecord> LearnersRuns(ResultsStore& store) {
  QList<RunRecord> runs;
  for (const auto& r : store.Runs(store.FindUser(QStringLiteral("Uczeń 7"))->id, kModule)) runs << r.record;
  return runs;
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

// Short enough for a person to wait for: the slowest figures take a few rounds each.
constexpr double kMinTime = 0.2;

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{0, 1}, kRuns})->ArgNames({"pg", "runs"})->Unit(benchmark::kMicrosecond)->MinTime(kMinTime);
}

void BM_OpenStore(benchmark::State& state) {
  const QString* target = Target(state);
  if (target == nullptr) return state.SkipWithError("no PostgreSQL server");
  for (auto _ : state) {
    ResultsStore store;
    if (!store.Open(*target)) return state.SkipWithError(store.Error().toStdString().c_str());
  }
}
// Repeated, interleaved with their baselines: the goals are ratios, and one round of each can
// fall on different moments of a busy machine.
constexpr int kRepetitions = 5;
BENCHMARK(BM_OpenStore)->Apply(Sizes)->Repetitions(kRepetitions);

// A connection opened, and (range 2) its first statement run: SQLite's open reads nothing, not
// even the file's header, and a connection's first statement reads the schema, which every
// use of the database pays.
void BM_OpenStore_Baseline_ConnectionAlone(benchmark::State& state) {
  const QString* target = Target(state);
  if (target == nullptr) return state.SkipWithError("no PostgreSQL server");
  const StoreTarget t = StoreTarget::Parse(*target);
  const bool lite = t.backend == StoreTarget::Backend::SQLite;
  const bool read = state.range(2) != 0;
  for (auto _ : state) {
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(lite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
                                                  QStringLiteral("bare"));
      db.setDatabaseName(lite ? t.file : t.database);
      if (!lite) {
        db.setHostName(t.host);
        db.setUserName(t.user);
      }
      if (!db.open()) state.SkipWithError("open failed");
      if (read) {
        QSqlQuery q(db);
        if (!q.exec(lite ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master") : QStringLiteral("SELECT 1")) || !q.next()) {
          state.SkipWithError("first read failed");
        }
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
  }
}
BENCHMARK(BM_OpenStore_Baseline_ConnectionAlone)
    ->ArgsProduct({{0, 1}, kRuns, {0, 1}})
    ->ArgNames({"pg", "runs", "read"})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(kMinTime)
    ->Repetitions(kRepetitions);

void BM_SaveRun(benchmark::State& state) {
  const auto store = OpenStore(state);
  if (!store) return;
  const int user = store->FindUser(QStringLiteral("Uczeń 3"))->id;
  const RunRecord record = Sample();
  for (auto _ : state) {
    const auto reserved = store->ReserveRun(user, kModule);
    if (!reserved || !store->StoreRun(user, kModule, reserved->token, record)) {
      return state.SkipWithError(store->Error().toStdString().c_str());
    }
  }
}
BENCHMARK(BM_SaveRun)->Apply(Sizes)->Repetitions(kRepetitions);

// A run of 30 tasks with its answers: on a server the same one statement, the answers in it as
// one parameter. The tasks come from a material of 500, so that most are known already.
constexpr int kAnswers = 30;
void BM_SaveRunWithAnswers(benchmark::State& state) {
  const auto store = OpenStore(state);
  if (!store) return;
  const int user = store->FindUser(QStringLiteral("Uczeń 4"))->id;
  RunRecord record = Sample();
  record.Total = kAnswers;
  QList<TaskAnswer> answers;
  for (int n = 1; n <= kAnswers; ++n) {
    TaskAnswer a;
    a.number = n;
    a.part = 1;
    a.level = 3;
    a.levelShown = 3;
    a.answerTime = 4.5 / 86400;
    a.answerMs = 4500;
    a.text = QStringLiteral("Gdy pada deszcz, na ulicach są ......");
    a.words = {QStringLiteral("kałuże"), QStringLiteral("zaspy"), QStringLiteral("liście"), QStringLiteral("kwiaty")};
    a.rightWord = a.firstWord = a.finalWord = QStringLiteral("kałuże");
    a.isCorrect = a.firstRight = n % 4 != 0;
    answers << a;
  }
  int round = 0;
  for (auto _ : state) {
    for (TaskAnswer& a : answers) {
      a.place = (round * kAnswers + a.number) % 500 + 1;
      a.taskKey = 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(a.place);
    }
    ++round;
    const auto reserved = store->ReserveRun(user, kModule);
    if (!reserved || !store->StoreRun(user, kModule, reserved->token, record, answers)) {
      return state.SkipWithError(store->Error().toStdString().c_str());
    }
  }
}
BENCHMARK(BM_SaveRunWithAnswers)->Apply(Sizes)->Repetitions(kRepetitions);

// The same row in one plain INSERT on the store's own connection: no number taken, no token
// looked up, no settings written.
void BM_SaveRun_Baseline_BareInsert(benchmark::State& state) {
  const auto store = OpenStore(state);
  if (!store) return;
  const int user = store->UserNamed(QStringLiteral("Bare"))->id;
  const RunRecord r = Sample();
  QSqlQuery q(QSqlDatabase::database(store->ConnectionName()));
  q.prepare(QStringLiteral(
      "INSERT INTO runs (user_id, module, run_number, start_time, czas_pracy, pause_time, host_param1, host_param2,"
      " level_start, level_stop, correct, incorrect, total, time_exp, pauses, reserved, corrections, score,"
      " min_time, max_time, avg_time, script, props, percent, usr_break, finished, token)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"));
  static int number = 0;  // across the repeated calls of this benchmark
  for (auto _ : state) {
    int at = 0;
    for (const QVariant& v :
         {QVariant(user), QVariant(kModule), QVariant(++number), QVariant(r.StartTime), QVariant(r.CzasPracy),
          QVariant(r.PauseTime), QVariant(r.HostParam1), QVariant(r.HostParam2), QVariant(r.LevelStart),
          QVariant(r.LevelStop), QVariant(r.Correct), QVariant(r.Incorrect), QVariant(r.Total), QVariant(r.TimeExp),
          QVariant(r.Pauses), QVariant(r.Reserved), QVariant(r.Corrections), QVariant(double(r.Score)),
          QVariant(double(r.MinTime)), QVariant(double(r.MaxTime)), QVariant(double(r.AvgTime)), QVariant(QString("")),
          QVariant(r.Props), QVariant(r.Percent), QVariant(0), QVariant(QUuid::createUuid().toString())}) {
      q.bindValue(at++, v);
    }
    if (!q.exec()) return state.SkipWithError(q.lastError().text().toStdString().c_str());
  }
}
BENCHMARK(BM_SaveRun_Baseline_BareInsert)->Apply(Sizes)->Repetitions(kRepetitions);

// "Historia": the learner's runs read and the window built (chart, table), not shown.
// A window built on the store, not shown.
template <typename Make>
void BuildWindow(benchmark::State& state, Make make) {
  const auto store = OpenStore(state);
  if (!store) return;
  for (auto _ : state) {
    const std::unique_ptr<QDialog> window = make(*store);
    benchmark::DoNotOptimize(window.get());
  }
}

void BM_History(benchmark::State& state) {
  BuildWindow(state, [](ResultsStore& store) {
    return std::make_unique<HistoryView>(QStringLiteral("Uczeń 7"), kModule, LearnersRuns(store));
  });
}
BENCHMARK(BM_History)->Apply(Sizes);

// Every row of a plain SELECT read, on the store's connection.
void ReadRows(benchmark::State& state, const QString& sql) {
  const auto store = OpenStore(state);
  if (!store) return;
  QSqlQuery q(QSqlDatabase::database(store->ConnectionName()));
  q.setForwardOnly(true);
  const QString statement = sql.arg(store->FindUser(QStringLiteral("Uczeń 7"))->id);
  for (auto _ : state) {
    q.exec(statement);
    int rows = 0;
    while (q.next()) ++rows;
    benchmark::DoNotOptimize(rows);
  }
}

void BM_History_Baseline_Select(benchmark::State& state) {
  ReadRows(state, QStringLiteral("SELECT * FROM runs WHERE user_id = %1 AND finished = 1 ORDER BY run_number"));
}
BENCHMARK(BM_History_Baseline_Select)->Apply(Sizes);

// The class view: every learner's figures of the exercise over the whole period, the window
// built, not shown.
void BM_ClassView(benchmark::State& state) {
  BuildWindow(state, [](ResultsStore& store) { return std::make_unique<ClassView>(store, kModule); });
}
BENCHMARK(BM_ClassView)->Apply(Sizes);

void BM_ClassView_Baseline_Select(benchmark::State& state) {
  ReadRows(state, QStringLiteral("SELECT user_id, start_time, score, level_stop FROM runs WHERE total > 0 OR %1 < 0"));
}
BENCHMARK(BM_ClassView_Baseline_Select)->Apply(Sizes);

void BM_ReportPdf(benchmark::State& state) {
  const auto store = OpenStore(state);
  if (!store) return;
  const QList<RunRecord> runs = LearnersRuns(*store);
  const QString path = QString::fromStdString(folder + "/raport.pdf");
  for (auto _ : state) {
    QString error;
    if (!progressreport::Write(path, QStringLiteral("Uczeń 7"), kModule, runs, &error)) {
      return state.SkipWithError(error.toStdString().c_str());
    }
  }
}
BENCHMARK(BM_ReportPdf)->Apply(Sizes);

void BM_HistoryCsv(benchmark::State& state) {
  const auto store = OpenStore(state);
  if (!store) return;
  const QList<RunRecord> runs = LearnersRuns(*store);
  for (auto _ : state) benchmark::DoNotOptimize(HistoryCsv(runs));
}
BENCHMARK(BM_HistoryCsv)->Apply(Sizes);

std::string Name(const char* benchmark, int backend, int64_t runs, const char* more = "") {
  return std::string(benchmark) + "/pg:" + std::to_string(backend) + "/runs:" + std::to_string(runs) + more +
         "/min_time:0.200";
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Interleaved: a figure's repetitions alternate with its baseline's.
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  args.push_back(interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  folder = storefill::NewFolder("kv-bench-store");
  if (folder.empty()) return 1;
  PgServer& pg = PgServer::Shared();
  if (!pg.Running()) {
    std::printf("no PostgreSQL server, its figures are skipped: %s\n", pg.SkipReason().toLocal8Bit().constData());
  }
  for (const int64_t runs : kRuns) {
    databases[{0, runs}] = QString::fromStdString(folder + "/wyniki-" + std::to_string(runs) + ".sqlite");
    if (pg.Running()) databases[{1, runs}] = pg.Uri(pg.NewDatabase());
  }
  storefill::FillEach(databases, [](const std::pair<int64_t, int64_t>& size, const QString& target) {
    return storefill::Fill(target, kLearners, static_cast<int>(size.second));
  });
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto us = [&](const char* benchmark, int backend, int64_t runs, const char* more = "") {
    double ns = reporter.Nanoseconds(Name(benchmark, backend, runs, more) + "/repeats:" + std::to_string(kRepetitions));
    if (ns < 0) ns = reporter.Nanoseconds(Name(benchmark, backend, runs, more));
    return ns < 0 ? -1.0 : ns / 1e3;
  };
  std::printf("\nsummary (figure | baseline in the same run | target), %d learners\n", kLearners);
  for (const int backend : {0, 1}) {
    const char* name = backend == 0 ? "SQLite" : "PostgreSQL";
    for (const int64_t runs : kRuns) {
      if (us("BM_OpenStore", backend, runs) < 0) continue;
      std::printf("  %s, %lld runs each:\n", name, static_cast<long long>(runs));
      const double open = us("BM_OpenStore", backend, runs);
      const double alone = us("BM_OpenStore_Baseline_ConnectionAlone", backend, runs, "/read:0");
      const double connect = us("BM_OpenStore_Baseline_ConnectionAlone", backend, runs, "/read:1");
      std::printf("    open the store: %.0f us | connection and its first read %.0f us (nothing read %.0f us) | ratio %.2f,"
                  " <= 3: %s\n",
                  open, connect, alone, open / connect, open <= 3 * connect ? "met" : "MISSED");
      const double save = us("BM_SaveRun", backend, runs), bare = us("BM_SaveRun_Baseline_BareInsert", backend, runs);
      std::printf("    save one run: %.0f us | bare INSERT %.0f us | ratio %.2f%s\n", save, bare, save / bare,
                  backend == 1 ? (save <= 3 * bare ? ", <= 3: met" : ", <= 3: MISSED") : "");
      const double answered = us("BM_SaveRunWithAnswers", backend, runs);
      std::printf("    save one run with %d answers: %.0f us | without answers %.0f us | bare INSERT %.0f us | ratio to"
                  " the run alone %.2f\n",
                  kAnswers, answered, save, bare, answered / save);
      std::printf("    Historia: %.0f us | SELECT of the learner's runs %.0f us\n", us("BM_History", backend, runs),
                  us("BM_History_Baseline_Select", backend, runs));
      std::printf("    class view: %.0f us | SELECT of the class's runs %.0f us\n", us("BM_ClassView", backend, runs),
                  us("BM_ClassView_Baseline_Select", backend, runs));
      const double pdf = us("BM_ReportPdf", backend, runs), csv = us("BM_HistoryCsv", backend, runs);
      const double n = static_cast<double>(runs);
      std::printf("    PDF report: %.0f us, %.1f us per run | CSV of the runs: %.0f us, %.2f us per run\n", pdf, pdf / n,
                  csv, csv / n);
    }
    // Linear: the time per run at 2,000 runs no more than twice that at 50 (a square would be 40 times).
    const double small = us("BM_HistoryCsv", backend, kRuns.front()), large = us("BM_HistoryCsv", backend, kRuns.back());
    if (small > 0 && large > 0) {
      const double growth = (large / static_cast<double>(kRuns.back())) / (small / static_cast<double>(kRuns.front()));
      std::printf("  %s, CSV time per run at %lld runs beside %lld: %.2f×, <= 2 (linear): %s\n", name,
                  static_cast<long long>(kRuns.back()), static_cast<long long>(kRuns.front()), growth,
                  growth <= 2 ? "met" : "MISSED");
    }
  }
  benchmark::Shutdown();
  PgServer::ShutdownShared();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
