#pragma once
// The console reporter of the benchmarks that keeps every run's time per iteration and its
// counters, so that a program can print its figures beside their baselines at the end. Run
// repeated (--benchmark_repetitions), a figure is the median of its repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0 || r.error_occurred) continue;
      nanoseconds_[r.benchmark_name()].push_back(r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations));
      for (const auto& [key, counter] : r.counters) counters_[r.benchmark_name() + "/" + key].push_back(counter.value);
    }
  }
  // Nanoseconds per iteration of the named benchmark; -1 when it did not run.
  double Nanoseconds(const std::string& name) const { return Median(nanoseconds_, name); }
  // A counter of the named benchmark; -1 when there is none.
  double Counter(const std::string& name, const std::string& counter) const {
    return Median(counters_, name + "/" + counter);
  }

 private:
  using Samples = std::map<std::string, std::vector<double>>;
  static double Median(const Samples& samples, const std::string& name) {
    auto it = samples.find(name);
    if (it == samples.end() || it->second.empty()) return -1.0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  Samples nanoseconds_, counters_;
};

// Initializes the library with `repetitions` interleaved repetitions of every benchmark, unless
// the caller chose a count: a figure and its baseline then see the same moments of a busy machine.
inline void InitializeWithRepetitions(int argc, char** argv, int repetitions) {
  static std::string count;
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  count = "--benchmark_repetitions=" + std::to_string(repetitions);
  static std::vector<char*> args;  // the library may keep what it was given
  args.assign(argv, argv + argc);
  const bool chosen = std::any_of(args.begin(), args.end(),
                                  [](const char* a) { return std::strncmp(a, "--benchmark_repetitions", 23) == 0; });
  if (!chosen) {
    args.push_back(count.data());
    args.push_back(interleave);
  }
  int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
}
