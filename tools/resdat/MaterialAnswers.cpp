/*
 * Turns rows of answer statistics into findings about the loaded material. Match indexes the task
 * lines by key, looks up each row's key there, and words a finding for each flag or note the row
 * carries; rows whose key is gone are set aside as changed. Along the way it adds up figures per
 * part and level, which serve the level findings made after all rows are read.
 */
#include "tools/resdat/MaterialAnswers.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

#include "support/TaskFlags.h"
#include "tools/resdat/Counted.h"

namespace materialanswers {
namespace {

constexpr Noun kAnswers{"odpowiedź", "odpowiedzi", "odpowiedzi"};

// Rounds to the nearest whole number, halves away from zero: 45.5 gives "46%".
std::string Percent(double share) { return std::to_string(std::lround(share)) + "%"; }

std::string Answers(int n) { return Counted(n, kAnswers); }

// A negative share means there is no figure; without both shares only the flag's name and the
// number of answers are given. The correct answer is answers[3].
std::string AmbiguousText(const answerscsv::Row& row, const CZestaw& task) {
  std::string out = taskflags::FlagName(taskflags::kAmbiguous);
  if (row.topWrongPercent < 0 || row.firstRightPercent < 0) return out + " (" + Answers(row.shown) + ")";
  out += ": ";
  out += row.topWrong.empty() ? std::string("najczęstszy błąd") : "„" + row.topWrong + "”";
  out += " wybrano za pierwszym razem w " + Percent(row.topWrongPercent) + " odpowiedzi, prawidłowe „" +
         task.answers[3] + "” w " + Percent(row.firstRightPercent) + " (" + Answers(row.shown) + ")";
  return out;
}

std::string TooEasyText(const answerscsv::Row& row) {
  std::string out = taskflags::FlagName(taskflags::kTooEasy);
  if (row.firstRightPercent < 0) return out + " (" + Answers(row.shown) + ")";
  out += ": dobrze za pierwszym razem " + Percent(row.firstRightPercent) + " odpowiedzi";
  if (row.medianMs >= 0) out += ", mediana czasu " + std::to_string(row.medianMs) + " ms";
  return out + " (" + Answers(row.shown) + ")";
}

// A level's answers as the file's rows tell them: right at the first try, from each row's share.
struct LevelFigures {
  long shown = 0;
  double firstRight = 0;
};

std::string LevelText(const LevelFigures& level, const LevelFigures* below) {
  std::string out = taskflags::kLevelFlagName;
  // Also keeps the division below from a zero divisor.
  if (level.shown == 0) return out;
  out += ": dobrze za pierwszym razem ok. " + Percent(100 * level.firstRight / level.shown) + " odpowiedzi (" +
         Counted(level.shown, kAnswers) + ")";
  if (below != nullptr && below->shown > 0)
    out += ", na poziomie niższym ok. " + Percent(100 * below->firstRight / below->shown) + " (" +
           Counted(below->shown, kAnswers) + ")";
  return out;
}

}  // namespace

Report Match(const CVektorPoziomow& levels, const std::vector<answerscsv::Row>& rows) {
  Report report;
  report.rows = rows.size();
  // Where each line is; its texts are read again only for a line the answers flag.
  struct Place {
    // level and task index the loaded material; kind, fileLevel and place are what a row's part,
    // level and place are compared with.
    int level, task;
    std::int32_t kind, fileLevel, place;
  };
  std::vector<Place> places;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> byKey;
  for (int l = 0; l < levels.size(); ++l) {
    const TaskList& tasks = levels[l].tasks;
    for (std::size_t t = 0; t < tasks.size(); ++t) {
      const CZestaw task = tasks[t];
      // Taken before the push below, so the number is the index of the place about to be added.
      byKey[task.key].push_back(places.size());
      places.push_back({l, static_cast<int>(t), task.kind, task.fileLevel, task.place});
    }
  }
  report.tasks = places.size();

  std::vector<bool> answered(places.size(), false);
  std::map<std::pair<int, int>, LevelFigures> figures;  // by the rows' part and level
  std::map<std::pair<int, int>, int> flaggedLevels;     // the same, to the level of a task now on it
  for (const answerscsv::Row& row : rows) {
    // Rows without a share stay out of both sums, or they would lower the level's result. Rows
    // whose task has changed do count, since this comes before the key is looked up.
    if (row.firstRightPercent >= 0) {
      LevelFigures& f = figures[{row.part, row.level}];
      f.shown += row.shown;
      f.firstRight += row.firstRightPercent * row.shown / 100;
    }
    const auto found = byKey.find(row.key);
    if (found == byKey.end()) {
      report.changed.push_back(row);
      continue;
    }
    // One line written twice has one key: the answers go to the one at their place.
    std::size_t at = found->second.front();
    for (const std::size_t p : found->second) {
      const Place& line = places[p];
      if (line.kind == row.part && line.fileLevel == row.level && line.place == row.place) at = p;
    }
    const Place& place = places[at];
    // A row with no answers shown leaves its task among those without answers.
    if (row.shown > 0) answered[at] = true;
    const auto add = [&](const std::string& text) { report.findings.push_back({place.level, place.task, text}); };
    if (row.flags & taskflags::kAmbiguous) add(AmbiguousText(row, levels[place.level].tasks[static_cast<std::size_t>(place.task)]));
    if (row.flags & taskflags::kTooEasy) add(TooEasyText(row));
    for (const std::string& note : row.otherNotes) add(note + " (" + Answers(row.shown) + ")");
    // emplace keeps the first entry, so several flagged rows of one part and level give one
    // finding, placed at the level where the first matched task now is.
    if (row.levelFlag) flaggedLevels.emplace(std::pair{row.part, row.level}, place.level);
  }
  for (const auto& [partLevel, level] : flaggedLevels) {
    const auto below = figures.find({partLevel.first, partLevel.second - 1});
    // figures[partLevel] may add an empty entry when no row had a share; LevelText then gives the
    // flag's name alone. Adding to a std::map leaves the iterator below valid. Task -1 marks the
    // level as a whole.
    report.findings.push_back(
        {level, -1, LevelText(figures[partLevel], below == figures.end() ? nullptr : &below->second)});
  }
  for (const bool a : answered) report.withoutAnswers += a ? 0 : 1;
  return report;
}

}  // namespace materialanswers
