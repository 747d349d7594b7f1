// Arbitrary bytes as a class's task analysis CSV: read, and what reads matched against a small
// material, as `resdat material --answers` does.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Material.h"
#include "tools/resdat/AnswersCsv.h"
#include "tools/resdat/MaterialAnswers.h"

namespace {

// Two levels of one task each; the keys are small, so that inputs find them.
const CVektorPoziomow& Material() {
  static const CVektorPoziomow levels = [] {
    CVektorPoziomow l;
    for (int n = 0; n < 2; ++n) {
      CPoziom level;
      level.number = n;
      l.AddLevel(level);
      CZestaw task;
      task.kind = n + 1;
      task.lines[0] = "Ala ma ";
      task.answers = {"psa", "rybę", "ptaka", "kota"};
      task.fileLevel = 1;
      task.place = 1;
      task.key = static_cast<std::uint64_t>(n + 1);
      l.AddTask(n, task);
    }
    return l;
  }();
  return levels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<answerscsv::Row> rows;
  std::string error;
  if (!answerscsv::Read(bytes, rows, error)) {
    // A refusal says why, and reads nothing.
    if (error.empty() || !rows.empty()) std::abort();
    return 0;
  }
  int line = 1;
  for (const answerscsv::Row& row : rows) {
    if (row.part < 1 || row.part > 2 || row.line <= line || row.shown < 0) std::abort();
    if (row.firstRightPercent > 100 || row.topWrongPercent > 100) std::abort();
    line = row.line;
  }
  const materialanswers::Report report = materialanswers::Match(Material(), rows);
  if (report.rows != rows.size() || report.changed.size() > rows.size() || report.withoutAnswers > report.tasks)
    std::abort();
  for (const materialanswers::Finding& f : report.findings)
    if (f.level < 0 || f.level >= Material().size() || f.task >= 1 || f.text.empty()) std::abort();
  return 0;
}
