// Loading 100,000 task lines (half sentences, half pairs), beside a baseline that only splits
// the same two files into lines and one that only makes room for the task records.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Material.h"
#include "engine/SettingsPage.h"
#include "platform/CodePage.h"
#include "platform/HostDir.h"
#include "support/MemIStream.h"
#include "support/ResDatFile.h"
#include "tests/common/TestFiles.h"

namespace {

constexpr int kTaskLines = 100000;
constexpr int kTasksPerLevel = 1000;


// Material of the usual shape, in Windows-1250 with CR LF; every line differs a little.
std::string Generate(bool pairs, int lines) {
  std::string out;
  for (int i = 0; i < lines; ++i) {
    if (i % kTasksPerLevel == 0) out += "POZIOM\r\n";
    const std::string n = std::to_string(i + 1);
    out += n + ". ";
    if (pairs) {
      out += platform::ToCp1250("czarny kot" + n + " - miauczy, pies - głośno szczeka (warczy, skomle, wyje)\r\n");
    } else {
      out += platform::ToCp1250("Ptak" + n + " lata, a ryba pływa w wodzie (chodzi, na stole, skacze)\r\n");
    }
  }
  return out;
}

struct Fixture {
  testfiles::TempDir dir;
  std::string path;
  std::unique_ptr<RESDATFILE> archive;
  std::size_t bytes = 0;

  Fixture() {
    const std::string sentences = Generate(false, kTaskLines / 2);
    const std::string pairs = Generate(true, kTaskLines / 2);
    bytes = sentences.size() + pairs.size();
    path = dir.file("bench.dat");
    testfiles::WriteBytes(path, testfiles::BuildArchive({{kSentencesFile, sentences}, {kPairsFile, pairs}}));
    archive = std::make_unique<RESDATFILE>(path);
    // No log folder can exist below a file, so the loader logs nothing.
    platform::SetHostDirectory(path);
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_LoadMaterial(benchmark::State& state) {
  Fixture& f = Shared();
  NullSettingsPage page;
  for (auto _ : state) {
    auto levels = std::make_unique<CVektorPoziomow>();
    std::array<std::int32_t, 3> count{};
    const bool ok = LoadMaterial(*f.archive, *levels, count, page);
    if (!ok || count[0] != kTaskLines / kTasksPerLevel) state.SkipWithError("material not loaded");
    benchmark::DoNotOptimize(levels.get());
    // Freeing the material belongs to the engine's end, not to loading.
    state.PauseTiming();
    levels.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
  state.counters["lines"] = kTaskLines;

  // What the loaded material holds: the task records and the strings too long for the short
  // string buffer (15 bytes in libstdc++).
  CVektorPoziomow levels;
  std::array<std::int32_t, 3> count{};
  LoadMaterial(*f.archive, levels, count, page);
  double held = 0;
  for (int l = 0; l < levels.size(); ++l) {
    held += static_cast<double>(levels[l].tasks.capacity() * sizeof(CZestaw));
    for (const CZestaw& t : levels[l].tasks) {
      for (const auto* group : {&t.lines, &t.pairWords, &t.answers}) {
        for (const std::string& s : *group) held += s.capacity() > 15 ? static_cast<double>(s.capacity() + 1) : 0;
      }
      held += t.correctAnswer.capacity() > 15 ? static_cast<double>(t.correctAnswer.capacity() + 1) : 0;
    }
  }
  state.counters["held_MiB"] = held / (1024.0 * 1024.0);
}

void BM_SplitIntoLinesOnly(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    std::size_t lines = 0;
    for (const char* file : {kSentencesFile, kPairsFile}) {
      memistream in(*f.archive, file);
      std::string line;
      while (in.ReadLine(line, 9998)) ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}

// The floor under any loader: room for as many empty task records, level by level.
void BM_EmptyTaskRecordsOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto levels = std::make_unique<std::vector<std::vector<CZestaw>>>(kTaskLines / kTasksPerLevel);
    for (auto& level : *levels) {
      level.reserve(kTasksPerLevel);
      for (int i = 0; i < kTasksPerLevel; ++i) level.emplace_back();
    }
    benchmark::DoNotOptimize(levels->data());
    state.PauseTiming();
    levels.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_LoadMaterial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitIntoLinesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyTaskRecordsOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
