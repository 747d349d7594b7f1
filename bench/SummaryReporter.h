#pragma once
// The console reporter of the benchmarks that keeps every run's time per iteration and its
// counters, so that a program can print its figures beside their baselines at the end.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0 || r.error_occurred) continue;
      nanoseconds_[r.benchmark_name()] = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
      for (const auto& [key, counter] : r.counters) counters_[r.benchmark_name() + "/" + key] = counter.value;
    }
  }
  // Nanoseconds per iteration of the named benchmark; -1 when it did not run.
  double Nanoseconds(const std::string& name) const {
    auto it = nanoseconds_.find(name);
    return it == nanoseconds_.end() ? -1.0 : it->second;
  }
  // A counter of the named benchmark; -1 when there is none.
  double Counter(const std::string& name, const std::string& counter) const {
    auto it = counters_.find(name + "/" + counter);
    return it == counters_.end() ? -1.0 : it->second;
  }

 private:
  std::map<std::string, double> nanoseconds_, counters_;
};
