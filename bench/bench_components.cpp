// The control bar and its clock on a 1920 x 135 bar (a 1920 x 1080 screen): building the
// training layout, showing a status message, and the clock's fill, unchanged and in the
// 51-step run-down of a time-out. Each figure is printed beside a baseline measured in the
// same run: one text-width measurement, one tile decode, one archive look-up.
#include <benchmark/benchmark.h>

#include "bench/SummaryReporter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "components/CClock.h"
#include "components/ControlPanel.h"
#include "platform/HostDir.h"
#include "platform/ImageControl.h"
#include "platform/OffscreenScreen.h"
#include "support/ResDatFile.h"

namespace {

constexpr int kWidth = 1920, kHeight = 135, kScreenHeight = 1080;

// The archive the build writes beside the programs (bench/ and bin/ share a build folder).
std::string ArchivePath() { return platform::HostDirectory() + "/../bin/qev_Kormelandistavur.dat"; }

// The bar sits along the bottom edge of a window of full screen size, at y = 1080 - 135 = 945. It
// holds widgets, so it can only be built once main has created the QApplication.
struct Bar {
  Bar() {
    window.resize(kWidth, kScreenHeight);
    bar = new ControlPanel(&window, ArchivePath());
    bar->setGeometry(0, kScreenHeight - kHeight, kWidth, kHeight);
    bar->SetInfoMode(2);
  }
  QWidget window;
  ControlPanel* bar;
};

// Looks for one frame tile as a sign that the archive is usable. On false the state is already
// marked as failed, and the caller must return before it builds anything from the archive.
bool ArchiveReady(benchmark::State& state) {
  RESDATFILE archive(ArchivePath());
  if (archive.FindEntry(CClock::FrameTileName(0, 0)) >= 0) return true;
  state.SkipWithError("the built archive with the clock pictures is missing");
  return false;
}

void BM_ApplyLayout10WithClock(benchmark::State& state) {
  if (!ArchiveReady(state)) return;
  // Built outside the loop, so the figure is that of applying the layout again to a standing bar,
  // without the cost of creating it.
  Bar b;
  for (auto _ : state) {
    b.bar->ApplyLayout(10, false, true, 40, true, true);
    benchmark::DoNotOptimize(b.bar->PGotowe.data());
  }
}
BENCHMARK(BM_ApplyLayout10WithClock)->Unit(benchmark::kMicrosecond);

void BM_ShowStatus(benchmark::State& state) {
  if (!ArchiveReady(state)) return;
  Bar b;
  b.bar->ApplyLayout(10, false, true, 40, true, true);
  int kind = 0;
  for (auto _ : state) {
    b.bar->ShowStatus(static_cast<BarStatus>(kind));
    // Steps through the values 0 to 5 and back to 0, so no two calls in a row ask for the same
    // status.
    kind = (kind + 1) % 6;
    benchmark::DoNotOptimize(b.bar->status.data());
  }
}
BENCHMARK(BM_ShowStatus)->Unit(benchmark::kMicrosecond);

// A font of a new size measured once: what each step of the fitting costs at least.
void BM_Baseline_TextWidth(benchmark::State& state) {
  int size = 1;
  for (auto _ : state) {
    QFont font(QStringLiteral("Arial"), size);
    font.setBold(true);
    benchmark::DoNotOptimize(QFontMetrics(font).horizontalAdvance(QStringLiteral("PROSZĘ POPRAWIĆ")));
    // Runs from 1 to 60 and wraps (59 % 60 + 1 = 60, 60 % 60 + 1 = 1). It never reaches 0, which
    // is no valid font size.
    size = size % 60 + 1;
  }
}
BENCHMARK(BM_Baseline_TextWidth)->Unit(benchmark::kMicrosecond);

void BM_SetFillUnchangedFrame(benchmark::State& state) {
  if (!ArchiveReady(state)) return;
  RESDATFILE archive(ArchivePath());
  QWidget owner;
  CClock clock(&owner, archive);
  // The first fill comes before the count is taken, so that the tiles it may load are not held
  // against the repeated calls with the same level.
  clock.SetFill(0.5f);
  const int loads = clock.tileLoads();
  for (auto _ : state) {
    clock.SetFill(0.5f);
    benchmark::DoNotOptimize(clock.frame());
  }
  if (clock.tileLoads() != loads) state.SkipWithError("an unchanged frame reloaded a tile");
}
BENCHMARK(BM_SetFillUnchangedFrame)->Unit(benchmark::kNanosecond);

void BM_Baseline_FindEntry(benchmark::State& state) {
  RESDATFILE archive(ArchivePath());
  // The name is made once, ahead of the loop, which leaves only the look-up in the time.
  const std::string& name = CClock::FrameTileName(30, 6);
  for (auto _ : state) benchmark::DoNotOptimize(archive.FindEntry(name));
}
BENCHMARK(BM_Baseline_FindEntry)->Unit(benchmark::kNanosecond);

// The time-out's run-down: 50 steps of 0.02 from full, then empty. Timed per step.
void BM_RunDown51Steps(benchmark::State& state) {
  if (!ArchiveReady(state)) return;
  RESDATFILE archive(ArchivePath());
  QWidget owner;
  CClock clock(&owner, archive);
  clock.SetSize(117);
  long long loads = 0, steps = 0;
  for (auto _ : state) {
    // Going back to a full clock is neither timed nor counted: the load count is read after that
    // fill and before the first step.
    state.PauseTiming();
    clock.SetFill(1.0f);
    const int before = clock.tileLoads();
    state.ResumeTiming();
    float level = 1.0f;
    for (int step = 1; step <= 51; ++step) {
      level -= 0.02f;
      // Step 1 shows about 0.98 and step 25 about 0.5. Repeated float subtraction need not end at
      // exactly 0 on step 50, so the last step passes 0 itself.
      clock.SetFill(step <= 50 ? level : 0.0f);
    }
    loads += clock.tileLoads() - before;
    steps += 51;
  }
  // This gives a rate per step, while the time of an iteration still covers all 51 steps; main
  // divides it by 51.
  state.SetItemsProcessed(steps);
  // An average over all iterations: 102 loads in 2 run-downs (102 steps) give 1.00. The test for 0
  // covers a loop that never ran.
  state.counters["tiles_per_step"] = steps > 0 ? static_cast<double>(loads) / static_cast<double>(steps) : 0.0;
}
BENCHMARK(BM_RunDown51Steps)->Unit(benchmark::kMicrosecond);

void BM_Baseline_TileDecode(benchmark::State& state) {
  if (!ArchiveReady(state)) return;
  RESDATFILE archive(ArchivePath());
  TImage image;
  // Found once, so that the loop times LoadPictureAt without the search by name.
  const int index = archive.FindEntry(CClock::FrameTileName(30, 6));
  for (auto _ : state) benchmark::DoNotOptimize(archive.LoadPictureAt(index, image));
}
BENCHMARK(BM_Baseline_TileDecode)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own options out of argv; whatever is left over is reported as unknown and
  // ends the program before Qt starts.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Must come before the QApplication, which settles its platform when it is constructed.
  platform::UseOffscreenScreen(kWidth, kScreenHeight);
  // QApplication keeps references to the count and the array, so both have to outlive app.
  int qtArgc = 1;
  char name[] = "bench_components";
  char* qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // The keys are the bare function names because no benchmark here sets iterations or manual time,
  // which would add a suffix. A benchmark left out by a filter gives -1, and its summary line is
  // then dropped.
  auto ns = [&](const char* key) { return reporter.Nanoseconds(key); };
  const double tilesPerStep = reporter.Counter("BM_RunDown51Steps", "tiles_per_step");
  std::printf("\nsummary at %d x %d (figure | baseline in the same run | target)\n", kWidth, kHeight);
  const double textWidth = ns("BM_Baseline_TextWidth"), decode = ns("BM_Baseline_TileDecode");
  const double apply = ns("BM_ApplyLayout10WithClock");
  // Times arrive in nanoseconds, so 5e6 is the 5000 us of the printed target.
  if (apply >= 0)
    std::printf("  ApplyLayout 10 with clock: %.0f us | one text width %.1f us, one tile decode %.1f us | < 5000 us: %s\n",
                apply / 1e3, textWidth / 1e3, decode / 1e3, apply < 5e6 ? "met" : "MISSED");
  const double status = ns("BM_ShowStatus");
  if (status >= 0)
    std::printf("  ShowStatus: %.0f us | one text width %.1f us | < 5000 us: %s\n", status / 1e3, textWidth / 1e3,
                status < 5e6 ? "met" : "MISSED");
  const double unchanged = ns("BM_SetFillUnchangedFrame"), find = ns("BM_Baseline_FindEntry");
  if (unchanged >= 0)
    std::printf("  SetFill, unchanged frame: %.0f ns | one archive look-up %.0f ns | < 1000 ns: %s\n", unchanged, find,
                unchanged < 1000 ? "met" : "MISSED");
  const double rundown = ns("BM_RunDown51Steps");
  // A run-down of 5,100,000 ns prints as 100.0 us per step. The tile target also fails at 0, since
  // a run-down that loads nothing has not changed the picture.
  if (rundown >= 0)
    std::printf("  run-down, 51 steps: %.1f us per step, %.2f tiles per step | one tile decode %.1f us | "
                "about one tile per step: %s\n",
                rundown / 51 / 1e3, tilesPerStep, decode / 1e3,
                tilesPerStep > 0 && tilesPerStep < 1.5 ? "met" : "MISSED");
  benchmark::Shutdown();
  return 0;
}
