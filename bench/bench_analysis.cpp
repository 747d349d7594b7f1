// The task analysis on a class's answers: 40 learners × 500 trainings × 30 answers (600,000
// answers of 374 tasks), on an SQLite file (in memory where the machine allows) and on a local
// PostgreSQL server started for the run. Compute over every answer beside two counts on the
// same connection: the plain count of the answers table, and the count of the same answers
// through the same join and filter of runs (the goal, for every learner and for half of them:
// Compute at most 5 times that one). Also a learner's tasks to review.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "bench/StoreFill.h"
#include "bench/SummaryReporter.h"
#include "host/ResultsStore.h"
#include "host/TaskAnalysis.h"
#include "tests/common/PgServer.h"

namespace {

using storefill::kModule;
constexpr int kLearners = 40;
constexpr int kRuns = 500;
constexpr int kAnswersPerRun = 30;
constexpr int kRepetitions = 5;

std::string folder;
std::map<int64_t, QString> databases;  // 0 SQLite, 1 PostgreSQL

std::unique_ptr<ResultsStore> OpenStore(benchmark::State& state) {
  auto found = databases.find(state.range(0));
  if (found == databases.end()) {
    state.SkipWithError("no PostgreSQL server");
    return nullptr;
  }
  auto store = std::make_unique<ResultsStore>();
  if (!store->Open(found->second)) {
    state.SkipWithError(store->Error().toStdString().c_str());
    return nullptr;
  }
  return store;
}

// Range 1: 0 every learner, 1 the first half of them.
taskanalysis::Filter FilterOf(const benchmark::State& state) {
  taskanalysis::Filter f{kModule, {}, {}, {}};
  if (state.range(1) == 1) {
    for (int id = 1; id <= kLearners / 2; ++id) f.userIds << id;
  }
  return f;
}

void BM_Compute(benchmark::State& state) {
  const auto store = OpenStore(state);
  if (!store) return;
  const QSqlDatabase db = QSqlDatabase::database(store->ConnectionName());
  const taskanalysis::Filter filter = FilterOf(state);
  int answers = 0;
  for (auto _ : state) {
    QString error;
    const auto analysis = taskanalysis::Compute(db, filter, &error);
    if (!analysis) return state.SkipWithError(error.toStdString().c_str());
    answers = analysis->answers;
    benchmark::DoNotOptimize(analysis->tasks.size());
  }
  state.counters["answers"] = answers;
}

// A count on the store's connection: range 2 0 the plain count of the table (every answer, of
// any filter), 1 the answers of the filter's runs through the join of Compute's filter.
void BM_Compute_Baseline_Count(benchmark::State& state) {
  const auto store = OpenStore(state);
  if (!store) return;
  QSqlQuery q(QSqlDatabase::database(store->ConnectionName()));
  q.setForwardOnly(true);
  const bool half = state.range(1) == 1;
  if (state.range(2) == 0) {
    q.prepare(QStringLiteral("SELECT count(*) FROM answers"));
  } else {
    q.prepare(QStringLiteral("SELECT count(*) FROM answers a JOIN runs r ON r.id = a.run_id"
                             " WHERE r.module = ? AND r.finished = 1 AND r.start_time >= ? AND r.start_time < ?") +
              (half ? QStringLiteral(" AND r.user_id <= ?") : QString()));
  }
  int answers = 0;
  for (auto _ : state) {
    if (state.range(2) != 0) {
      q.addBindValue(kModule);
      q.addBindValue(-1e7);
      q.addBindValue(1e7);
      if (half) q.addBindValue(kLearners / 2);
    }
    if (!q.exec() || !q.next()) return state.SkipWithError(q.lastError().text().toStdString().c_str());
    answers = q.value(0).toInt();
    q.finish();
  }
  state.counters["answers"] = answers;
}

void BM_ToReview(benchmark::State& state) {
  const auto store = OpenStore(state);
  if (!store) return;
  const QSqlDatabase db = QSqlDatabase::database(store->ConnectionName());
  size_t tasks = 0;
  for (auto _ : state) {
    QString error;
    const auto review = taskanalysis::ToReview(db, 7, kModule, 5, &error);
    if (!review) return state.SkipWithError(error.toStdString().c_str());
    tasks = static_cast<size_t>(review->size());
  }
  state.counters["tasks"] = static_cast<double>(tasks);
}

BENCHMARK(BM_Compute)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"pg", "half"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compute_Baseline_Count)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"pg", "half", "join"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToReview)->ArgsProduct({{0, 1}})->ArgNames({"pg"})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  InitializeWithRepetitions(argc, argv, kRepetitions);
  folder = storefill::NewFolder("kv-bench-analysis");
  if (folder.empty()) return 1;
  PgServer& pg = PgServer::Shared();
  if (!pg.Running()) {
    std::printf("no PostgreSQL server, its figures are skipped: %s\n", pg.SkipReason().toLocal8Bit().constData());
  }
  databases[0] = QString::fromStdString(folder + "/wyniki.sqlite");
  if (pg.Running()) databases[1] = pg.Uri(pg.NewDatabase());
  storefill::FillEach(databases, [](int64_t, const QString& target) {
    const QString failed = storefill::Fill(target, kLearners, kRuns);
    return failed.isEmpty() ? storefill::FillAnswers(target, kAnswersPerRun) : failed;
  });
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ms = [&](const std::string& name) {
    const double ns = reporter.Nanoseconds(name);
    return ns < 0 ? -1.0 : ns / 1e6;
  };
  std::printf("\nsummary (figure | baselines in the same run | target), %d learners × %d trainings × %d answers\n",
              kLearners, kRuns, kAnswersPerRun);
  for (const int backend : {0, 1}) {
    const std::string pgArg = "/pg:" + std::to_string(backend);
    if (ms("BM_Compute" + pgArg + "/half:0") < 0) continue;
    std::printf("  %s:\n", backend == 0 ? "SQLite" : "PostgreSQL");
    for (const int half : {0, 1}) {
      const std::string args = pgArg + "/half:" + std::to_string(half);
      const double compute = ms("BM_Compute" + args);
      const double plain = ms("BM_Compute_Baseline_Count" + args + "/join:0");
      const double joined = ms("BM_Compute_Baseline_Count" + args + "/join:1");
      std::printf("    Compute, %s: %.1f ms | count(*) of the answers table %.1f ms (ratio %.1f) | count(*) of the same"
                  " answers through the join and filter of runs %.1f ms (ratio %.2f)%s\n",
                  half == 0 ? "every learner" : "half of the learners", compute, plain, compute / plain, joined,
                  compute / joined, compute <= 5 * joined ? ", <= 5: met" : ", <= 5: MISSED");
    }
    std::printf("    ToReview, a learner's last 5 trainings: %.2f ms\n", ms("BM_ToReview" + pgArg));
  }
  benchmark::Shutdown();
  PgServer::ShutdownShared();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
