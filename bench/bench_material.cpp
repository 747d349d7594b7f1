// Loading 100,000 task lines (half sentences, half pairs), beside a baseline that only splits
// the same two files into lines and one that only makes room for the task records.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include "bench/SummaryReporter.h"

#include <array>
#include <cstdio>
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

  // What the loaded material holds: the task records, their room in reserve and their texts.
  CVektorPoziomow levels;
  std::array<std::int32_t, 3> count{};
  LoadMaterial(*f.archive, levels, count, page);
  double held = 0;
  for (int l = 0; l < levels.size(); ++l) held += static_cast<double>(levels[l].tasks.HeldBytes());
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
    auto levels = std::make_unique<std::vector<std::vector<PackedTask>>>(kTaskLines / kTasksPerLevel);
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

// Resident memory of the process, from the kernel's count of its pages.
double ResidentBytes() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// A material of a million tasks: what the loaded levels add to the process's resident memory,
// beside the size of the two files. Loaded once; the time is not the figure.
void BM_Material1M_Resident(benchmark::State& state) {
  constexpr int kMillion = 1000000;
  testfiles::TempDir dir;
  const std::string path = dir.file("million.dat");
  std::size_t bytes = 0;
  {
    const std::string sentences = Generate(false, kMillion / 2);
    const std::string pairs = Generate(true, kMillion / 2);
    bytes = sentences.size() + pairs.size();
    testfiles::WriteBytes(path, testfiles::BuildArchive({{kSentencesFile, sentences}, {kPairsFile, pairs}}));
  }
  RESDATFILE archive(path);
  NullSettingsPage page;
  double added = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const double before = ResidentBytes();
    CVektorPoziomow levels;
    std::array<std::int32_t, 3> count{};
    if (!LoadMaterial(archive, levels, count, page)) state.SkipWithError("material not loaded");
    added = ResidentBytes() - before;
    benchmark::DoNotOptimize(levels.size());
  }
  state.counters["material_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["resident_MB"] = added / 1e6;
}

BENCHMARK(BM_LoadMaterial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitIntoLinesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyTaskRecordsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Material1M_Resident)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

}  // namespace

int main(int argc, char** argv) {
  InitializeWithRepetitions(argc, argv, 7);
  Shared();  // the scratch archive before any timing
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nsummary (figure | baseline in the same run | target)\n");
  const double load = reporter.Nanoseconds("BM_LoadMaterial");
  const double split = reporter.Nanoseconds("BM_SplitIntoLinesOnly");
  if (load >= 0 && split > 0)
    std::printf("  LoadMaterial, %d lines: %.1f ms = %.1fx | plain line split %.2f ms | <= 10x: %s\n", kTaskLines,
                load / 1e6, load / split, split / 1e6, load <= 10 * split ? "met" : "MISSED");
  const double material = reporter.Counter("BM_Material1M_Resident/iterations:1/repeats:1", "material_MB");
  const double resident = reporter.Counter("BM_Material1M_Resident/iterations:1/repeats:1", "resident_MB");
  if (material > 0 && resident >= 0)
    std::printf("  memory of a 1,000,000-task material: %.0f MB resident = %.2fx | its files %.0f MB | <= 3x: %s\n",
                resident, resident / material, material, resident <= 3 * material ? "met" : "MISSED");
  benchmark::Shutdown();
  return 0;
}
