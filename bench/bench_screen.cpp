// The training form on a 1920 x 1080 screen with the built material: building the form with its
// engine and the material, showing the next task (drawing it, fitting its fonts, shuffling), and
// one run tick while a task is shown. Each figure is printed beside a baseline measured in the
// same run: loading the material into a bare engine, drawing a task in the engine alone, one
// text width, and one info text on the bar.
#include <benchmark/benchmark.h>

#include "bench/SummaryReporter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "components/ControlPanel.h"
#include "engine/Kormelandistavur.h"
#include "engine/SettingsPage.h"
#include "platform/Clock.h"
#include "platform/HostDir.h"
#include "platform/MessageService.h"
#include "platform/OffscreenScreen.h"
#include "platform/WavePlayer.h"
#include "screen/KormelandistavurForm.h"
#include "screen/KormelandistavurFormSeam.h"
#include "settings/PanelCont.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kSecond = 1.0 / platform::kSecondsPerDay;

// A host folder holding a copy of the archive the build wrote (bench/ and bin/ share a build
// folder), so that the engine's logs stay out of the build tree; silent sounds and messages.
struct Host {
  Host() {
    const std::string built = platform::HostDirectory() + "/../bin/qev_Kormelandistavur.dat";
    ready = QFile::copy(QString::fromStdString(built), dir.filePath(QStringLiteral("qev_Kormelandistavur.dat")));
    platform::SetHostDirectory(dir.path().toStdString());
    platform::SetWavePlayer(&sounds);
    platform::SetMessageService(&messages);
    TKormelandistavurMainForm::SetManualTimersForTesting(true);
  }
  QTemporaryDir dir;
  bool ready = false;
  platform::RecordingWavePlayer sounds;
  platform::RecordingMessageService messages;
};

Host& SharedHost() {
  static Host host;
  return host;
}

bool Ready(benchmark::State& state) {
  if (SharedHost().ready) return true;
  state.SkipWithError("the built archive is missing");
  return false;
}

// A form showing a task, with the clock and all info rows on the bar; levels never end (an
// empty segment keeps its level).
struct ShownForm {
  ShownForm() {
    settings = std::make_unique<TKormelandistavurPanelForm>();
    settings->CkCzasReakcji->setChecked(true);
    settings->SetText("ECzasReakcji", "5");
    settings->SetText("EPoziomNizszy", "0");
    settings->SetItemIndex("CBInfoPanel", 2);
    form = std::make_unique<TKormelandistavurMainForm>(*settings);
    form->engine().Seed(5);
    form->show();
    while (form->run().state() == RunState::Starting) {
      platform::AdvanceSeconds(1);
      Drive(*form).TimerSecTimer();
    }
  }
  std::unique_ptr<TKormelandistavurPanelForm> settings;
  std::unique_ptr<TKormelandistavurMainForm> form;
};

void BM_FormConstruction(benchmark::State& state) {
  if (!Ready(state)) return;
  TKormelandistavurPanelForm settings;
  for (auto _ : state) {
    TKormelandistavurMainForm form(settings);
    benchmark::DoNotOptimize(form.loadFailed);
  }
}
BENCHMARK(BM_FormConstruction)->Unit(benchmark::kMillisecond);

void BM_Baseline_EngineWithMaterial(benchmark::State& state) {
  if (!Ready(state)) return;
  NullSettingsPage page;
  for (auto _ : state) {
    CKormelandistavur engine(page);
    benchmark::DoNotOptimize(engine.LoadMaterial());
  }
}
BENCHMARK(BM_Baseline_EngineWithMaterial)->Unit(benchmark::kMillisecond);

void BM_ShowNextTask(benchmark::State& state) {
  if (!Ready(state)) return;
  ShownForm f;
  for (auto _ : state) {
    f.form->run().ShowNextTask();
    benchmark::DoNotOptimize(f.form->engine().task.taskIndex);
  }
  if (f.form->run().state() != RunState::Running) state.SkipWithError("the run left its task");
}
BENCHMARK(BM_ShowNextTask)->Unit(benchmark::kMicrosecond);

void BM_Baseline_EngineNextTask(benchmark::State& state) {
  if (!Ready(state)) return;
  ShownForm f;
  CKormelandistavur& engine = f.form->engine();
  for (auto _ : state) {
    engine.NextTask(engine.EffectiveLevel());
    benchmark::DoNotOptimize(engine.task.taskIndex);
  }
}
BENCHMARK(BM_Baseline_EngineNextTask)->Unit(benchmark::kMicrosecond);

void BM_Baseline_TextWidth(benchmark::State& state) {
  int size = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(QFontMetrics(QFont(QStringLiteral("Arial"), size))
                                 .horizontalAdvance(QStringLiteral("Krowa daje mleko, a pszczoła ......podwieczorek")));
    size = size % 40 + 1;
  }
}
BENCHMARK(BM_Baseline_TextWidth)->Unit(benchmark::kMicrosecond);

void BM_RunTickRunning(benchmark::State& state) {
  if (!Ready(state)) return;
  ShownForm f;
  CCwiczenie& task = f.form->engine().task;
  for (auto _ : state) {
    // A second later each time, the task half-way through its reaction time: every text and
    // the clock change as in a real run.
    platform::AdvanceSeconds(1);
    task.taskStartTime = platform::Now() - 150 * kSecond - task.taskPauseTime;
    Drive(*f.form).TimerSecTimer();
  }
  if (f.form->run().state() != RunState::Running) state.SkipWithError("the run left its task");
}
BENCHMARK(BM_RunTickRunning)->Unit(benchmark::kMicrosecond);

void BM_Baseline_InfoText(benchmark::State& state) {
  if (!Ready(state)) return;
  ShownForm f;
  int n = 0;
  for (auto _ : state) f.form->controlPanel->SetInfoText(InfoRow::Right, std::to_string(++n % 100));
}
BENCHMARK(BM_Baseline_InfoText)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  platform::UseOffscreenScreen(kWidth, kHeight);
  int qtArgc = 1;
  char name[] = "bench_screen";
  char* qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);
  platform::SetNowForTesting(platform::EncodeDateTime(2026, 3, 5, 10, 0, 0));
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  auto ns = [&](const char* key) { return reporter.Nanoseconds(key); };
  std::printf("\nsummary at %d x %d (figure | baseline in the same run | target)\n", kWidth, kHeight);
  const double build = ns("BM_FormConstruction");
  if (build >= 0)
    std::printf("  form with engine and material: %.1f ms | bare engine loading the material %.1f ms | < 100 ms: %s\n",
                build / 1e6, ns("BM_Baseline_EngineWithMaterial") / 1e6, build < 100e6 ? "met" : "MISSED");
  const double next = ns("BM_ShowNextTask");
  if (next >= 0)
    std::printf("  ShowNextTask: %.0f us | engine NextTask alone %.1f us, one text width %.2f us | < 5000 us: %s\n",
                next / 1e3, ns("BM_Baseline_EngineNextTask") / 1e3, ns("BM_Baseline_TextWidth") / 1e3,
                next < 5e6 ? "met" : "MISSED");
  const double tick = ns("BM_RunTickRunning");
  if (tick >= 0)
    std::printf("  run tick, task shown: %.0f us | one info text %.1f us | < 5000 us: %s\n", tick / 1e3,
                ns("BM_Baseline_InfoText") / 1e3, tick < 5e6 ? "met" : "MISSED");
  platform::SetWavePlayer(nullptr);
  platform::SetMessageService(nullptr);
  benchmark::Shutdown();
  return 0;
}
