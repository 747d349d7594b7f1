#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "include/ScriptModule.h"
#include "platform/Clock.h"

// The answer record of one finished task, appended by the training screen.
struct CWyniki {
  std::int32_t pauseCount = 0;
  std::int32_t correctionsUsed = 0;  // at most the settings' corrections
  platform::DayTime taskPauseTime = 0;
  platform::DayTime answerTime = 0;  // now - task start - task pause time: a duration
  bool isCorrect = false;
  std::int32_t timedOut = 0;  // 0 or 1
  std::int32_t levelShown = 0;  // from 1
  std::int32_t spare = 0;
};

struct AnswerCounts {
  int correct = 0;
  int incorrect = 0;
};

AnswerCounts CountAnswers(const std::vector<CWyniki>& records);

// Start values of a results record: StartTime now, LevelStart 100, MinTime 60, the rest 0 and
// the strings empty (their texts released). HostParam1/2, Percent and UsrBreak are kept.
void ResetResults(TRN_RESULTS& results);

// The result of one segment; records must not be empty.
TRN_RESULTS SegmentResult(const std::vector<CWyniki>& records, std::int32_t levelStart);

// Folds segment results into the run's record (sums, averages over the segments, level range,
// shortest and longest time). CzasPracy, PauseTime and Props are the caller's.
void FoldSegments(TRN_RESULTS& run, const std::vector<TRN_RESULTS>& segments);

// "LevelStart=..;LevelStop=..;Correct=..;Incorrect=..;Total=..;TimeExp=..;"
std::string SegmentSummary(const TRN_RESULTS& segment);

// "Ekranow=..;CzasPracy=hh:mm:ss;Percent=..;UsrBreak=..;Props=<props>Script=<script>;" (UTF-8)
std::string ClosingText(const TRN_RESULTS& results, double percent, bool userBreak);
