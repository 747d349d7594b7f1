// The module as a host meets it: the cost of loading and initialising it beside the cost of
// starting Qt itself, and the resident memory of a long session beside a short one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/SummaryReporter.h"
#include "module/ScriptModule.h"
#include "platform/HostDir.h"
#include "platform/MessageService.h"
#include "platform/OffscreenScreen.h"
#include "platform/WavePlayer.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TrainingDriver.h"

namespace fs = std::filesystem;

namespace {

// A host folder: the bench host, the library and the archive, as a host program's folder.
const testfiles::TempDir& HostFolder() {
  static testfiles::TempDir dir;
  static bool filled = false;
  if (!filled) {
    filled = true;
    for (const char* f : {KV_BENCH_HOST, KV_BIN_DIR "/qev_Kormelandistavur.so", KV_BIN_DIR "/qev_Kormelandistavur.dat"}) {
      fs::copy_file(f, dir.path() / fs::path(f).filename(), fs::copy_options::overwrite_existing);
    }
  }
  return dir;
}

// Runs the bench host in a fresh process; the time it measured itself is the iteration's time.
void RunHost(benchmark::State& state, const char* what) {
  // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about the one-expression form.
  std::string command = "'";
  command += HostFolder().file(fs::path(KV_BENCH_HOST).filename().string());
  command += "' ";
  command += what;
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    double micros = -1;
    if (pipe == nullptr || std::fscanf(pipe, "%lf", &micros) != 1) micros = -1;
    if (pipe != nullptr && pclose(pipe) != 0) micros = -1;
    if (micros < 0) {
      state.SkipWithError("the bench host failed");
      return;
    }
    state.SetIterationTime(micros / 1e6);
  }
}

void BM_BareQApplicationStart(benchmark::State& state) { RunHost(state, "bare"); }
BENCHMARK(BM_BareQApplicationStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ModuleLoadInitFinalizeUnload(benchmark::State& state) { RunHost(state, "module"); }
BENCHMARK(BM_ModuleLoadInitFinalizeUnload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One run of `tasks` tasks through ShowExerForm, played by hand inside the form's modal loop.
void PlayRun(std::size_t tasks) {
  auto& form = *static_cast<TKormelandistavurMainForm*>(GetExerFormAddress());
  TrainingDriver driver(form);
  // Right on the lower levels, wrong above: the level keeps moving.
  driver.answerRight = [](const CKormelandistavur& e) { return e.properties.level < 3; };
  QTimer::singleShot(0, [&] {
    driver.PlayUntil(tasks);
    driver.Stop();
  });
  ShowExerForm(0, 0);
}

void NoResults(TRN_RESULTS*) {}

void BM_ResidentMemoryOfALongSession(benchmark::State& state) {
  platform::ScopedMessageRecorder messages;
  platform::ScopedWaveRecorder sounds;
  platform::SetHostDirectory(HostFolder().str());
  platform::SetNowForTesting(platform::EncodeDateTime(2026, 12, 23, 9, 0, 0));
  TKormelandistavurMainForm::SetManualTimersForTesting(true);
  InitializeScriptForms(reinterpret_cast<TApplication*>(qApp), nullptr);
  SetCallbackFunction(NoResults);
  auto* panel = static_cast<QWidget*>(GetPanelAddress());
  panel->findChild<QComboBox*>(QStringLiteral("KormelandistavurCBSzybkosc"))->setCurrentIndex(2);
  panel->findChild<QCheckBox*>(QStringLiteral("KormelandistavurCkCzasTreningu"))->setChecked(false);
  long afterOne = 0, afterAll = 0;
  for (auto _ : state) {
    PlayRun(1);
    afterOne = ResidentKiB();
    for (int run = 0; run < 4; ++run) PlayRun(250);
    afterAll = ResidentKiB();
  }
  state.counters["rss_after_1_task_KiB"] = static_cast<double>(afterOne);
  state.counters["rss_after_1000_tasks_KiB"] = static_cast<double>(afterAll);
  state.counters["growth_KiB"] = static_cast<double>(afterAll - afterOne);
  FinalizeScriptForms();
  TKormelandistavurMainForm::SetManualTimersForTesting(false);
  platform::ResetClock();
}
BENCHMARK(BM_ResidentMemoryOfALongSession)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  platform::UseOffscreenScreen();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cycle = reporter.Nanoseconds("BM_ModuleLoadInitFinalizeUnload/iterations:10/manual_time") / 1e6;
  const double bare = reporter.Nanoseconds("BM_BareQApplicationStart/iterations:10/manual_time") / 1e6;
  std::printf("\nsummary (figure | baseline in the same run | target)\n");
  if (cycle >= 0 && bare > 0)
    std::printf("  module dlopen + init + finalize + dlclose: %.2f ms | bare QApplication start %.2f ms | ratio %.1f, <= 3: %s\n",
                cycle, bare, cycle / bare, cycle <= 3 * bare ? "met" : "MISSED");
  benchmark::Shutdown();
  return 0;
}
