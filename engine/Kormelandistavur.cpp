/*
 * Runs the course of a training: it holds the settings and material, draws the tasks and moves the
 * learner between levels. NextTask draws from the current level until its tasks run out. Then
 * SelectLevel has DecideLevel judge the open segment's answers, close that segment and step up,
 * down or nowhere, and the draw goes on at the level chosen. Levels count from 0 here and from 1
 * on the settings page, hence the added ones. The material is one list with the sentence levels
 * first and the pairs levels after them; levelCount holds the total, the sentence levels and the
 * pairs levels, in that order.
 */
#include "engine/Kormelandistavur.h"

#include <cmath>

#include "engine/ResultsStrings.h"
#include "engine/SettingsPage.h"
#include "platform/HostDir.h"
#include "support/Log.h"

namespace {

// Whether a is the last of count levels (a == count - 1), without overflow at the extremes.
bool IsLast(int a, std::int32_t count) { return static_cast<long long>(a) == count - 1LL; }

// The level is an index, shown to the user counted from 1.
EngineError AllDrawn(int a) {
  return EngineError("Wszystkie zadania poziomu " + std::to_string(a + 1) + " zostały już wylosowane.");
}

}  // namespace

CKormelandistavur::CKormelandistavur(ISettingsPage& page)
    : archive(platform::HostDirectory() + platform::kPathSeparator + kArchiveFile), page_(page) {
  ResetRun();
  ::ResetResults(results);

  LogPrepare(kModuleName);
  LogCleanup(kModuleName);
}

// The record still owns its two texts when the engine goes.
CKormelandistavur::~CKormelandistavur() {
  ReleaseResultsString(results.Script);
  ReleaseResultsString(results.Props);
}

bool CKormelandistavur::LoadMaterial() {
  return ::LoadMaterial(archive, levels, levelCount, page_, nullptr, &loadFailure);
}

bool CKormelandistavur::SetPropertiesFromForm() {
  return ::SetPropertiesFromForm(properties, page_);
}

// Restarts the clocks and the task only; the answers, segments and results record are left as they
// are.
void CKormelandistavur::ResetRun() {
  pauseTimeTotal = 0;
  runStart = platform::Now();
  task.Reset();
  levelChange = 0;
}

int CKormelandistavur::MaterialLevelIndex(int fallback) const {
  switch (properties.category) {
    case 0:
      return properties.materialLevel;
    // Pairs levels follow the sentence levels in the list: with 10 sentence levels, pairs level 2
    // is index 12. Added in 64 bits so that an extreme setting cannot overflow.
    case 1: {
      const long long a = static_cast<long long>(levelCount[1]) + properties.materialLevel;
      // Far outside the material either way; -1 is as invalid and cannot overflow later.
      return a < INT32_MIN || a > INT32_MAX ? -1 : static_cast<int>(a);
    }
    default:
      return fallback;
  }
}

int CKormelandistavur::EffectiveLevel() const {
  if (!properties.materialPractice) return properties.level;
  return MaterialLevelIndex(properties.materialLevel);
}

TaskDraw CKormelandistavur::NextTask(int a) {
  TaskDraw what;
  task.Reset();
  const bool valid = a >= 0 && a < levels.size();
  // An index outside the material counts as having nothing left, so it leads to SelectLevel
  // instead of reaching the level list.
  int remaining = valid ? levels.RemainingCount(a) : 0;
  // The last level of each file is never played in the normal mode.
  if (!properties.materialPractice && (IsLast(a, levelCount[1]) || IsLast(a, levelCount[0]))) {
    remaining = 0;
  }
  if (remaining < 1) {
    // The used-up level is made playable again for a later return. The level selected is cleared
    // below as well, since it may hold drawn tasks from an earlier visit.
    if (valid) levels.ClearDrawn(a);
    a = SelectLevel(a, what.endOfScale);
    what.levelChange = levelChange;
    if (a >= 0 && a < levels.size()) levels.ClearDrawn(a);
  }
  if (what.endOfScale) {
    // The run ends all the same; the draw goes on (its task is never shown) and a failure of it
    // must not hide the end.
    try {
      DrawTask(a);
      what.drawn = true;
    } catch (const EngineError&) {
    }
    return what;
  }
  DrawTask(a);
  what.drawn = true;
  return what;
}

// Every failure is thrown before the task is marked, so a failed draw uses up nothing. A task of a
// kind other than 1 or 2 is marked drawn without its texts being copied.
void CKormelandistavur::DrawTask(int a) {
  const int n = levels.TaskCount(a);
  if (n < 1) {
    throw EngineError("Brak zadań na poziomie " + std::to_string(static_cast<long long>(a) + 1) + ".");
  }
  int t = RandomBelow(n);
  CZestaw drawnTask = levels.GetTask(t, a);
  if (drawnTask.kind == 1 || drawnTask.kind == 2) {
    // With nothing left the loop below could find no free task, so this is settled first.
    if (levels.RemainingCount(a) < 1) {
      throw AllDrawn(a);
    }
    // Redraw while drawn. The bound is never reached by chance; it only keeps a drawn list
    // that is out of step with the tasks from hanging the draw.
    long long attempts = 0;
    // For 20 tasks that is 1280 tries; after them the first undrawn task in list order is taken.
    const long long bound = 64LL * n;
    while (levels.IsDrawn(t, a)) {
      if (++attempts > bound) {
        int free = -1;
        for (int i = 0; i < n && free < 0; ++i) {
          if (!levels.IsDrawn(i, a)) free = i;
        }
        if (free < 0) throw AllDrawn(a);
        t = free;
        break;
      }
      t = RandomBelow(n);
    }
    // Fetched again, because the redraw may have changed the index.
    drawnTask = levels.GetTask(t, a);
    task.taskIndex = t;
    task.lineCount = drawnTask.lineCount;
    task.answerCount = drawnTask.answerCount;
    task.correctAnswer = drawnTask.correctAnswer;
    task.answers = drawnTask.answers;
    task.kind = drawnTask.kind;
    task.fileLevel = drawnTask.fileLevel;
    task.place = drawnTask.place;
    task.key = drawnTask.key;
    if (drawnTask.kind == 1) {
      for (int i = 0; i < drawnTask.lineCount && i < 4; ++i) {
        task.lines[static_cast<std::size_t>(i)] = drawnTask.lines[static_cast<std::size_t>(i)];
      }
    } else {
      task.pairWords = drawnTask.pairWords;
    }
  }
  levels.MarkDrawn(a, t);
}

// With 10 sentence and 8 pairs levels, index 9 is passed over to 10, and reaching index 17 ends
// the scale. Practice mode has no such skipped levels. The scale also ends when DecideLevel wants
// a step that the range does not allow.
int CKormelandistavur::SelectLevel(int a, bool& endOfScale) {
  bool ok = DecideLevel();
  if (!properties.materialPractice) {
    a = properties.level;
    if (IsLast(a, levelCount[1])) {
      // The last sentence level is skipped: on to the first pairs level.
      a += 1;
      properties.level += 1;
      page_.SetPosition("UDPoziom", properties.level + 1);
      // The tempo runs from 1 to 3, the items of the list from 0.
      page_.SetItemIndex("CBSzybkosc", properties.tempo - 1);
    }
    if (IsLast(a, levelCount[0])) ok = false;
  } else {
    a = MaterialLevelIndex(a);
    page_.SetPosition("UDPoziomMaterial", properties.materialLevel + 1);
    page_.SetItemIndex("CBSzybkosc", properties.tempo - 1);
  }
  endOfScale = !(ok && a >= 0 && a < levels.size());
  return a;
}

bool CKormelandistavur::DecideLevel() {
  // Counted before CloseSegment, which empties the records.
  const AnswerCounts counts = CountAnswers();
  const int n = counts.correct + counts.incorrect;
  const int c = counts.correct;
  CloseSegment();
  // The length of the scale being climbed: in practice only the chosen category's levels,
  // otherwise the whole material.
  const std::int32_t count = properties.materialPractice
                                 ? levelCount[properties.category == 1 ? 2 : 1]
                                 : levelCount[0];
  levelChange = 'C';
  // Real numbers: 79.5 % is above 80 - 1 and moves up.
  const double p = c * 100.0 / (n == 0 ? 100 : n);
  if (p > properties.upperThreshold - 1.0) {
    // Set before the step is tried, so the letter tells the direction wanted even when the level
    // cannot change.
    levelChange = 'N';
    return LevelUp(count);
  }
  if (p < properties.lowerThreshold) {
    levelChange = 'P';
    return LevelDown();
  }
  return true;
}

bool CKormelandistavur::LevelUp(int count) {
  // A reference, so the step is written straight into the settings; the page is then brought into
  // line.
  std::int32_t& value = properties.materialPractice ? properties.materialLevel : properties.level;
  // With 10 levels index 9 is the highest. Subtracting in 64 bits keeps an extreme count from
  // overflowing.
  if (count - 1LL <= value) return false;
  value += 1;
  const std::string edit = properties.materialPractice ? "EPoziomMaterial" : "EPoziom";
  const std::string spinner = properties.materialPractice ? "UDPoziomMaterial" : "UDPoziom";
  page_.SetText(edit, std::to_string(value + 1));
  page_.SetPosition(spinner, value + 1);
  return true;
}

bool CKormelandistavur::LevelDown() {
  std::int32_t& value = properties.materialPractice ? properties.materialLevel : properties.level;
  if (value <= 0) return false;
  value -= 1;
  const std::string edit = properties.materialPractice ? "EPoziomMaterial" : "EPoziom";
  const std::string spinner = properties.materialPractice ? "UDPoziomMaterial" : "UDPoziom";
  page_.SetText(edit, std::to_string(value + 1));
  page_.SetPosition(spinner, value + 1);
  return true;
}

void CKormelandistavur::SeedFromClock() {
  // The remainder keeps the milliseconds within 32 bits; converting a larger value would be
  // undefined.
  const double ms = std::fmod(std::fabs(platform::Now()) * platform::kSecondsPerDay * 1000.0, 4294967296.0);
  Seed(static_cast<std::uint32_t>(ms));
}

// Gives 0 to n - 1. An n below 1 gives 0, which avoids a division by zero but is no valid index
// into an empty level; DrawTask rules that out beforehand.
int CKormelandistavur::RandomBelow(int n) {
  if (n < 1) return 0;
  return static_cast<int>(random_() % static_cast<std::uint32_t>(n));
}
