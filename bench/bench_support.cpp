// Support services: opening the archive, finding entries, reading text entries line by line and
// writing the properties text. Every figure runs beside a baseline measured in the same run; the
// summary at the end prints both with the target.
#include <benchmark/benchmark.h>

#include "bench/SummaryReporter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/CodePage.h"
#include "support/MemIStream.h"
#include "support/ParList.h"
#include "support/ResDatDirectory.h"
#include "support/ResDatFile.h"

namespace fs = std::filesystem;

namespace {

// Low byte first, whatever the machine's own order: 5000 goes out as 88 13 00 00. The unsigned
// copy keeps the shifts free of sign bits.
void PutInt(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Lays an archive out as a count, one directory record per entry, then the contents back to back.
// Directory and contents both keep the order of the entries given, so the caller's order decides
// how much sorting a reader has to do.
std::string BuildArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::size_t dirSize = 4;
  // 17 is the fixed part of a record: four 4-byte integers and the NUL after the name. Offsets
  // count from the start of the file, so the directory's size must be known first: a single entry
  // "a" gives 4 + 1 + 17 = 22, and its contents start at byte 22.
  for (const auto& e : entries) dirSize += e.first.size() + 17;
  std::string out;
  PutInt(out, static_cast<std::int32_t>(entries.size()));
  std::size_t offset = dirSize;
  for (const auto& e : entries) {
    PutInt(out, 0);
    out += e.first;
    out.push_back('\0');
    PutInt(out, static_cast<std::int32_t>(offset));
    PutInt(out, static_cast<std::int32_t>(e.second.size()));
    PutInt(out, 255);
    offset += e.second.size();
  }
  for (const auto& e : entries) out += e.second;
  return out;
}

// The files the benchmarks read, written once into a scratch folder.
struct Fixture {
  fs::path dir;
  std::string bigArchive;     // 5,000 entries, records in no order
  std::string packedArchive;  // the same, records in the reader's order as resdat writes them
  std::string textArchive;  // one 10 MB text entry
  std::vector<std::string> keys;  // UTF-8 names of the big archive, in capitals, shuffled

  Fixture() {
    std::string tmpl = (fs::temp_directory_path() / "kv-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data()) != nullptr ? fs::path(tmpl) : fs::temp_directory_path();

    // Names like those of the module, a quarter with Polish letters, in no particular order.
    std::vector<std::pair<std::string, std::string>> entries;
    std::mt19937 rng(1250);
    const char* stems[] = {"std\\clock_%d_%02d.bmp", "Proszę wybrać właściwy wyraz %d_%d.wav",
                           "zdanie_%d_%d.txt", "STD\\Głośnik_%d_%d.bmp"};
    // i / 100 and i % 100 together differ for each i, so no name comes twice: 4321 takes stem 1
    // and becomes "Proszę wybrać właściwy wyraz 43_21.wav".
    for (int i = 0; i < 5000; ++i) {
      char name[128];
      std::snprintf(name, sizeof name, stems[i % 4], i / 100, i % 100);
      entries.emplace_back(platform::ToCp1250(name), std::string(8, 'd'));
      std::string key = name;
      // Only ASCII letters are raised; the bytes of a Polish letter lie outside a to z and stay as
      // they are, so a key can read "PROSZę WYBRAć". The key then differs in case from the stored
      // name, and a lookup has to fold it.
      for (char& c : key) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      keys.push_back(key);
    }
    // Sorted by the lower-case CP1250 form, the form FindLowered is given its keys in, and written
    // before the shuffle below: the two archives hold the same entries and differ only in order.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return platform::LowerCp1250(a.first) < platform::LowerCp1250(b.first);
    });
    packedArchive = (dir / "packed.dat").string();
    Write(packedArchive, BuildArchive(entries));
    std::shuffle(entries.begin(), entries.end(), rng);
    std::shuffle(keys.begin(), keys.end(), rng);
    bigArchive = (dir / "big.dat").string();
    Write(bigArchive, BuildArchive(entries));

    // 10 MB of material-like lines with CR LF ends.
    std::string text;
    const char* lines[] = {"Kot jest do myszy jak pies do|kości|mięsa|budy|kota\r\n",
                           "1\r\n", "Zima jest do śniegu jak lato do słońca|deszczu|liści|wody\r\n",
                           "\r\n", "dom:dach|las:drzewo|rzeka:woda|góra:szczyt|miasto:ulica|wieś:pole\r\n"};
    // Stops at the first line that reaches 10,485,760 bytes, so the text runs over by less than
    // one line and ends on a whole one.
    for (std::size_t i = 0; text.size() < 10u * 1024 * 1024; ++i) text += platform::ToCp1250(lines[i % 5]);
    textArchive = (dir / "text.dat").string();
    Write(textArchive, BuildArchive({{"qev_Kormelandistavur_zdania.txt", text}}));
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void Write(const std::string& path, const std::string& bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
};

// Built on the first call and kept until the program exits, when the destructor removes the
// folder. A benchmark that made the first call would have the writing of all three archives in its
// own time.
Fixture& Files() {
  static Fixture f;
  return f;
}

void BM_OpenArchive5000(benchmark::State& state) {
  for (auto _ : state) {
    RESDATFILE archive(Files().bigArchive);
    benchmark::DoNotOptimize(archive.directory().data());
  }
}
BENCHMARK(BM_OpenArchive5000)->Unit(benchmark::kMicrosecond);

void BM_OpenArchive5000_InReaderOrder(benchmark::State& state) {
  for (auto _ : state) {
    RESDATFILE archive(Files().packedArchive);
    benchmark::DoNotOptimize(archive.directory().data());
  }
}
BENCHMARK(BM_OpenArchive5000_InReaderOrder)->Unit(benchmark::kMicrosecond);

void BM_OpenArchive5000_Baseline_PlainBlockRead(benchmark::State& state) {
  std::vector<char> block(RESDATFILE::kDirectoryBlock);
  for (auto _ : state) {
    std::FILE* f = std::fopen(Files().bigArchive.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(block.data(), 1, block.size(), f));
    std::fclose(f);
  }
}
BENCHMARK(BM_OpenArchive5000_Baseline_PlainBlockRead)->Unit(benchmark::kMicrosecond);

// The archive is opened outside the loop. The keys are UTF-8 capitals while the directory holds
// CP1250, so the figure takes in the conversion of the key as well as the search.
void BM_FindEntry(benchmark::State& state) {
  RESDATFILE archive(Files().bigArchive);
  const std::vector<std::string>& keys = Files().keys;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(archive.FindEntry(keys[i]));
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_FindEntry)->Unit(benchmark::kNanosecond);

// The binary search alone, with keys already in the directory's code page and case.
void BM_FindEntry_Baseline_PreparedKeys(benchmark::State& state) {
  RESDATFILE archive(Files().bigArchive);
  std::vector<std::string> prepared;
  // The same keys in the same order as in BM_FindEntry, but converted before timing starts; the
  // gap between the two figures shows what preparing a key costs.
  for (const std::string& k : Files().keys) prepared.push_back(platform::LowerCp1250(platform::ToCp1250(k)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(resdat::FindLowered(archive.directory(), prepared[i]));
    if (++i == prepared.size()) i = 0;
  }
}
BENCHMARK(BM_FindEntry_Baseline_PreparedKeys)->Unit(benchmark::kNanosecond);

void BM_ReadLines10MB(benchmark::State& state) {
  RESDATFILE archive(Files().textArchive);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Held by pointer so that it can be destroyed at a chosen point: the stream is built and
    // released with the clock stopped, and only the line loop is timed.
    auto m = std::make_unique<memistream>(archive, "qev_Kormelandistavur_zdania.txt");
    state.ResumeTiming();
    std::string line;
    std::size_t total = 0;
    while (m->ReadLine(line, 1024)) total += line.size();
    benchmark::DoNotOptimize(total);
    bytes += m->size();
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
  // This gives the run its bytes_per_second counter, which main reads for the summary. bytes is
  // the sum over all passes, as the library divides it by the total time.
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadLines10MB)->Unit(benchmark::kMillisecond);

void BM_ReadLines10MB_Baseline_MemchrSplit(benchmark::State& state) {
  RESDATFILE archive(Files().textArchive);
  const std::vector<char> data = archive.ReadEntry(0);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const char* p = data.data();
    const char* end = p + data.size();
    std::size_t total = 0;
    while (p < end) {
      // memchr returns null when no line end is left, and the rest up to end is then taken as the
      // last line. The CR stays in the count, the LF does not: "1\r\n" adds 2.
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      const char* stop = lf != nullptr ? lf : end;
      total += static_cast<std::size_t>(stop - p);
      p = stop + 1;
    }
    benchmark::DoNotOptimize(total);
    bytes += static_cast<std::int64_t>(data.size());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadLines10MB_Baseline_MemchrSplit)->Unit(benchmark::kMillisecond);

// The properties list of the settings page as built: 33 controls, in the order a panel holds them.
LPAR PropertiesList() {
  const char* entries[][2] = {
      {"CkPoziom", "1"},          {"EPoziom", "1"},           {"UDPoziom", "1"},
      {"CkCzasTreningu", "1"},    {"ECzasTreningu", "30"},    {"UDCzasTreningu", "30"},
      {"CkCzasReakcji", "0"},     {"ECzasReakcji", "3"},      {"UDCzasReakcji", "3"},
      {"CkLiczbaPoprawek", "1"},  {"ELiczbaPoprawek", "2"},   {"UDLiczbaPoprawek", "2"},
      {"EPoziomWyzszy", "80"},    {"UDPoziomWyzszy", "80"},   {"EPoziomNizszy", "60"},
      {"UDPoziomNizszy", "60"},   {"EPoziomAktualny", "60-80"}, {"CkKlawiatura", "1"},
      {"CkPanel", "0"},           {"CkMysz", "1"},            {"CkEkran", "0"},
      {"CkInformacjaWzrokowa", "1"}, {"CkInformacjaSluchowa", "0"}, {"CkInformacjaZmianyPoziomu", "0"},
      {"CBInfoPanel", "poziom"},  {"CBSzybkosc", "normalne"}, {"CkPoziomMaterial", "0"},
      {"EPoziomMaterial", "1"},   {"UDPoziomMaterial", "1"},  {"RBAnalogieWZdaniu", "1"},
      {"RBAnalogie", "0"},        {"EAnalogieWZdaniu", "1"},  {"EAnalogie", "1"},
  };
  LPAR list;
  for (const auto& e : entries) list.push_back({std::string("Kormelandistavur") + e[0], e[1]});
  return list;
}

void BM_ParamListToText33(benchmark::State& state) {
  const LPAR source = PropertiesList();
  for (auto _ : state) {
    // Every pass starts from the panel's order again, whatever the call did to the list before.
    LPAR list = source;  // the copy is in the baseline as well
    benchmark::DoNotOptimize(ParamListToText(list));
  }
}
BENCHMARK(BM_ParamListToText33)->Unit(benchmark::kNanosecond);

// Copying the list and writing its 33 entries as text, without sorting them.
void BM_ParamListToText33_Baseline_PlainConcatenation(benchmark::State& state) {
  const LPAR source = PropertiesList();
  for (auto _ : state) {
    LPAR list = source;
    std::string text;
    for (const PARAM& p : list) {
      text += p.name;
      text += '=';
      text += p.value;
      text += "; ";
    }
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ParamListToText33_Baseline_PlainConcatenation)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  InitializeWithRepetitions(argc, argv, 7);
  Files();  // the scratch files before any timing
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  auto ns = [&](const char* name) { return reporter.Nanoseconds(name); };
  // Decimal megabytes: 1,500,000,000 bytes per second gives 1500. A negative rate means no figure
  // and becomes -1 rather than being scaled.
  auto mbps = [&](const char* name) {
    const double rate = reporter.Counter(name, "bytes_per_second");
    return rate < 0 ? -1.0 : rate / 1e6;
  };
  std::printf("\nsummary (figure | baseline in the same run | target)\n");
  const double openBase = ns("BM_OpenArchive5000_Baseline_PlainBlockRead");
  // As a multiple of reading the directory's block and nothing else: shuffled records need the sort.
  for (const auto& [name, what, goal] : {std::tuple{"BM_OpenArchive5000", "records shuffled", 20.0},
                                         std::tuple{"BM_OpenArchive5000_InReaderOrder", "records in reader order", 8.0}}) {
    // The targets are multiples of the baseline from the same run: with a plain read of 20 us, the
    // shuffled archive may take 400 us and the ordered one 160. The test on openBase keeps a zero
    // or missing baseline out of the division.
    const double open = ns(name);
    if (open >= 0 && openBase > 0)
      std::printf("  open 5,000-entry archive (%s): %.1f us = %.1fx | plain 262,144-byte read %.1f us | <= %.0fx: %s\n",
                  what, open / 1e3, open / openBase, openBase / 1e3, goal, open <= goal * openBase ? "met" : "MISSED");
  }
  const double find = ns("BM_FindEntry"), findBase = ns("BM_FindEntry_Baseline_PreparedKeys");
  if (find >= 0)
    std::printf("  FindEntry: %.0f ns | binary search on prepared keys %.0f ns | < 1000 ns: %s\n", find, findBase,
                find < 1000 ? "met" : "MISSED");
  // Here more is better, so the test runs the other way: 800 MB/s against 2000 gives 2400 >= 2000,
  // met, with a ratio of 0.40.
  const double lines = mbps("BM_ReadLines10MB"), linesBase = mbps("BM_ReadLines10MB_Baseline_MemchrSplit");
  if (lines >= 0)
    std::printf("  ReadLine over 10 MB: %.0f MB/s | memchr split %.0f MB/s | >= 1/3 of baseline: %s (%.2f)\n", lines,
                linesBase, lines * 3 >= linesBase ? "met" : "MISSED", linesBase > 0 ? lines / linesBase : 0.0);
  const double text = ns("BM_ParamListToText33"), textBase = ns("BM_ParamListToText33_Baseline_PlainConcatenation");
  if (text >= 0)
    std::printf("  ParamListToText, 33 entries: %.0f ns | plain concatenation %.0f ns | no target\n", text, textBase);
  benchmark::Shutdown();
  return 0;
}
