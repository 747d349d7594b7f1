// One full pass of NextTask through a level of 100,000 tasks (every task drawn once), beside a
// baseline that hands out the same tasks in a ready-made shuffled order. The pass must stay
// well under a second: the test whether a task is drawn may not scan the drawn list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/Kormelandistavur.h"
#include "platform/HostDir.h"
#include "tests/common/FakeSettingsPage.h"
#include "tests/common/TestFiles.h"

namespace {

constexpr int kTasks = 100000;

CZestaw Task(int i) {
  CZestaw t;
  t.lines[0] = "Ptak " + std::to_string(i) + " lata, a ryba ";
  t.correctAnswer = "pływa";
  t.answers = {"chodzi", "biega", "skacze", "pływa"};
  t.lineCount = 1;
  t.answerCount = 4;
  t.kind = 1;
  return t;
}

struct Fixture {
  testfiles::TempDir dir;
  FakeSettingsPage page;
  std::unique_ptr<CKormelandistavur> engine;

  Fixture() {
    // The engine prepares its log beside the host; keep that out of the build tree.
    platform::SetHostDirectory(dir.str());
    engine = std::make_unique<CKormelandistavur>(page);
    engine->Seed(2026);
    CPoziom level;
    engine->levels.AddLevel(level);
    for (int i = 0; i < kTasks; ++i) engine->levels.AddTask(0, Task(i));
    engine->levelCount = {1, 1, 0};
    engine->properties.materialPractice = true;
    engine->properties.category = 0;
    engine->properties.materialLevel = 0;
  }
  ~Fixture() { platform::SetHostDirectory(""); }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_FullPassOfALevel(benchmark::State& state) {
  Fixture& f = Shared();
  CKormelandistavur& e = *f.engine;
  for (auto _ : state) {
    state.PauseTiming();
    e.levels.ClearDrawn(0);
    state.ResumeTiming();
    for (int i = 0; i < kTasks; ++i) e.NextTask(0);
    benchmark::DoNotOptimize(e.task.taskIndex);
  }
  if (e.levels.RemainingCount(0) != 0 || e.levelChange != 0) state.SkipWithError("not one full pass");
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_FullPassOfALevel)->Unit(benchmark::kMillisecond);

void BM_BaselineShuffledOrder(benchmark::State& state) {
  Fixture& f = Shared();
  std::vector<int> order(kTasks);
  std::mt19937 random(2026);
  CCwiczenie task;
  for (auto _ : state) {
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    for (int t : order) {
      task.Reset();
      const CZestaw z = f.engine->levels.GetTask(t, 0);
      task.taskIndex = t;
      task.lines[0] = z.lines[0];
      task.answers = z.answers;
      task.correctAnswer = z.correctAnswer;
    }
    benchmark::DoNotOptimize(task.taskIndex);
  }
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_BaselineShuffledOrder)->Unit(benchmark::kMillisecond);

// Prints the figure of the full pass after the usual table.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const std::string name = r.benchmark_name();
      if (name.rfind("BM_FullPassOfALevel", 0) == 0) pass = r.GetAdjustedRealTime();
      if (name.rfind("BM_BaselineShuffledOrder", 0) == 0) baseline = r.GetAdjustedRealTime();
    }
  }
  double pass = -1, baseline = -1;  // milliseconds
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.pass >= 0) {
    std::printf("Full pass of NextTask through %d tasks: %.1f ms (baseline, shuffled order: %.1f ms; "
                "limit 1000 ms): %s\n",
                kTasks, reporter.pass, reporter.baseline, reporter.pass < 1000.0 ? "ok" : "TOO SLOW");
  }
  return 0;
}
