/*
 * Gathers the answers of a run and condenses them in two stages. Each answer is appended to the
 * open segment; closing a segment reduces its records to one result, and collecting folds the
 * closed segments into the run's record. The free functions do the arithmetic, while the engine's
 * methods supply the state they share: answerRecords, segments and results. Closing must come
 * before collecting, or the open answers would be missing from the totals. The record owns the
 * handles of its texts, so they are released when it is reset or its properties text is replaced.
 */
#include "engine/Cwyniki.h"

#include <algorithm>
#include <cstdio>

#include "engine/AnswerReport.h"
#include "engine/Kormelandistavur.h"
#include "engine/Mytime.h"
#include "engine/ResultsStrings.h"
#include "engine/SettingsPage.h"
#include "platform/CodePage.h"
#include "platform/Formats.h"
#include "support/Log.h"

AnswerCounts CountAnswers(const std::vector<CWyniki>& records) {
  AnswerCounts counts;
  for (const CWyniki& r : records) {
    if (r.isCorrect) {
      ++counts.correct;
    } else {
      ++counts.incorrect;
    }
  }
  return counts;
}

// Releases the old handles before zeroing them, so the record passed in must hold valid handles or
// zeros, never uninitialised memory.
void ResetResults(TRN_RESULTS& r) {
  ReleaseResultsString(r.Script);
  ReleaseResultsString(r.Props);
  r.StartTime = platform::Now();
  r.CzasPracy = 0;
  r.PauseTime = 0;
  // Starts high because FoldSegments takes the minimum: the first segment starting below 100
  // replaces it. MinTime and MaxTime start at opposite ends for the same reason.
  r.LevelStart = 100;
  r.LevelStop = 0;
  r.Correct = 0;
  r.Incorrect = 0;
  r.Total = 0;
  r.TimeExp = 0;
  r.Pauses = 0;
  r.Reserved = 0;
  r.Corrections = 0;
  r.Score = 0;
  r.MinTime = 60.0f;
  r.MaxTime = 0.0f;
  r.AvgTime = 0;
  r.Script = 0;
  r.Props = 0;
}

TRN_RESULTS SegmentResult(const std::vector<CWyniki>& records, std::int32_t levelStart) {
  TRN_RESULTS s{};
  ResetResults(s);
  s.LevelStart = levelStart;
  for (const CWyniki& r : records) {
    s.CzasPracy += r.answerTime;
    s.PauseTime += r.taskPauseTime;
    const int seconds = TimeToSeconds(r.answerTime);
    if (r.isCorrect) {
      s.Correct += 1;
      if (r.timedOut == 0) s.AvgTime += static_cast<float>(seconds);
    } else {
      s.Incorrect += 1;
    }
    // Timed-out answers leave both extremes alone. When every answer timed out they stay at 60 and
    // 0, a pair FoldSegments recognises by the minimum exceeding the maximum.
    if (r.timedOut == 0) {
      if (seconds < s.MinTime) s.MinTime = static_cast<float>(seconds);
      if (seconds > s.MaxTime) s.MaxTime = static_cast<float>(seconds);
    }
    s.Total += 1;
    s.Pauses += r.pauseCount;
    s.Corrections += r.correctionsUsed;
    s.Reserved += r.spare;
    s.TimeExp += r.timedOut;
    // Overwritten on each pass, so the last record decides; the records must be in answering
    // order.
    s.LevelStop = r.levelShown;
  }
  // The sum holds the correct in-time answers only, the divisor all in-time answers.
  const int inTime = s.Total - s.TimeExp;
  if (inTime != 0) s.AvgTime = s.AvgTime / static_cast<float>(inTime);
  // Half right scores 0; without corrections or time-outs the range is -100 to 100. For 8 right of
  // 10 with 2 corrections and 1 time-out: 0.3 / (1 + 0.04 + 0.08) * 200, about 53.6. An empty
  // segment keeps 0 instead of dividing by zero.
  if (s.Total > 0) {
    const double total = s.Total;
    const double score = ((s.Correct / total) - 0.5) /
                         (1.0 + 0.2 * s.Corrections / total + 0.8 * s.TimeExp / total) * 200.0;
    s.Score = static_cast<float>(score);
  }
  return s;
}

// Adds to what the record already holds, so the averages come out right only on a freshly reset
// one. Segments must be in playing order, as the last one sets LevelStop.
void FoldSegments(TRN_RESULTS& r, const std::vector<TRN_RESULTS>& segments) {
  for (const TRN_RESULTS& s : segments) {
    r.CzasPracy += s.CzasPracy;
    r.PauseTime += s.PauseTime;
    r.Correct += s.Correct;
    r.Incorrect += s.Incorrect;
    r.Total += s.Total;
    r.TimeExp += s.TimeExp;
    r.Pauses += s.Pauses;
    r.Reserved += s.Reserved;
    r.Corrections += s.Corrections;
    r.Score += s.Score;
    r.AvgTime += s.AvgTime;
    r.LevelStart = std::min(r.LevelStart, s.LevelStart);
    r.LevelStop = s.LevelStop;
    r.MinTime = std::min(r.MinTime, s.MinTime);
    r.MaxTime = std::max(r.MaxTime, s.MaxTime);
  }
  // Besides avoiding a division by zero, this leaves averages from an earlier fold untouched,
  // which the second collecting in CloseRun depends on.
  if (segments.empty()) return;
  // After the fold, not per segment: a segment without an in-time answer (60 / 0) must not
  // pin the shortest time of the later segments to 1.
  if (r.MinTime > r.MaxTime) r.MinTime = 1.0f;
  // Each segment weighs the same whatever its length: scores of 40 over 20 tasks and 80 over 5
  // tasks give 60.
  const float count = static_cast<float>(segments.size());
  r.AvgTime /= count;
  r.Score /= count;
}

std::string SegmentSummary(const TRN_RESULTS& s) {
  return "LevelStart=" + std::to_string(s.LevelStart) + ";" +
         "LevelStop=" + std::to_string(s.LevelStop) + ";" +
         "Correct=" + std::to_string(s.Correct) + ";" +
         "Incorrect=" + std::to_string(s.Incorrect) + ";" +
         "Total=" + std::to_string(s.Total) + ";" +
         "TimeExp=" + std::to_string(s.TimeExp) + ";";
}

std::string ClosingText(const TRN_RESULTS& r, double percent, bool userBreak) {
  char percentText[32];
  std::snprintf(percentText, sizeof percentText, "%.15g", percent);
  // The properties text ends in "; " of its own, so nothing separates it from "Script=".
  return "Ekranow=" + std::to_string(r.Total) + ";" +
         "CzasPracy=" + platform::TimeText(r.CzasPracy) + ";" +
         "Percent=" + percentText + ";" +
         "UsrBreak=" + (userBreak ? "1" : "0") + ";" +
         "Props=" + platform::FromCp1250(LookupResultsString(r.Props)) +
         "Script=" + platform::FromCp1250(LookupResultsString(r.Script)) + ";";
}

// The engine's side of the results.

AnswerCounts CKormelandistavur::CountAnswers() const { return ::CountAnswers(answerRecords); }

void CKormelandistavur::ResetResults() { ::ResetResults(results); }

// Does nothing without open answers, so repeated calls add no empty segment. The records are
// emptied here; whoever needs their counts must take them first.
void CKormelandistavur::CloseSegment() {
  if (answerRecords.empty()) return;
  const TRN_RESULTS segment = SegmentResult(answerRecords, startLevel);
  segments.push_back(segment);
  LogWrite(kModuleName, "Ustawienia: " + SegmentSummary(segment));
  answerRecords.clear();
}

TRN_RESULTS CKormelandistavur::SummaryNow() const {
  // The segments closed so far and the answers of the open one; the record itself is folded
  // only when the run closes.
  TRN_RESULTS summary = results;
  // A copy, so that the open answers can be folded in without closing their segment.
  std::vector<TRN_RESULTS> folded = segments;
  if (!answerRecords.empty()) folded.push_back(SegmentResult(answerRecords, startLevel));
  FoldSegments(summary, folded);
  summary.CzasPracy = platform::Now() - runStart;
  summary.PauseTime = pauseTimeTotal;
  summary.LevelStart = results.LevelStart;
  summary.LevelStop = results.LevelStop;
  return summary;
}

void CKormelandistavur::AddAnswerRecord() {
  CWyniki r;
  r.pauseCount = task.pauseCount;
  // Capped at the allowed number: 3 counted corrections with a setting of 2 are recorded as 2.
  r.correctionsUsed = std::min(task.correctionCount, properties.corrections);
  r.taskPauseTime = task.taskPauseTime;
  // A duration: the task start is a full date-time, so a task across midnight counts right.
  r.answerTime = platform::Now() - task.taskStartTime - task.taskPauseTime;
  r.isCorrect = task.answerCorrect;
  r.timedOut = task.timedOut;
  r.levelShown = ShownLevelNumber();
  // Appended before reporting, so that RecordedAnswers already includes this answer and the first
  // one is number 1.
  answerRecords.push_back(r);
  // A copy: the host may set another callback from inside this one.
  if (const TRN_ANSWER_CALLBACK callback = answerCallback) ReportAnswer(task, r, RecordedAnswers(), callback);
}

// Closing a segment moves answers from one part of the sum to the other, so numbering runs on
// across levels: closed segments of 10 and 5 with 3 open answers give 18. CollectResults clears
// the segments and so ends the count.
int CKormelandistavur::RecordedAnswers() const {
  int n = static_cast<int>(answerRecords.size());
  for (const TRN_RESULTS& segment : segments) n += segment.Total;
  return n;
}

void CKormelandistavur::CollectResults() {
  FoldSegments(results, segments);
  results.CzasPracy = platform::Now() - runStart;
  results.PauseTime = pauseTimeTotal;
  const std::uint32_t props = StoreResultsString(platform::ToCp1250(page_.PropertiesText()));
  ReleaseResultsString(results.Props);
  results.Props = props;
  // Cleared so that the next call cannot add the same segments again.
  segments.clear();
}

std::string CKormelandistavur::ClosingText(double percent, bool userBreak) const {
  return ::ClosingText(results, percent, userBreak);
}

const TRN_RESULTS& CKormelandistavur::CloseRun(bool userBreak) {
  CloseSegment();
  CollectResults();
  // Tells whether enough tasks were done, not how many were right: with a minimum of 3, two
  // answers give 0 and three give 100.
  const double percent = results.Total >= properties.minTasks ? 100.0 : 0.0;
  LogWrite(kModuleName, "Zamknięcie: " + ClosingText(percent, userBreak));
  // Nothing is left to fold; this refreshes the working time, the pause time and the props.
  CloseSegment();
  CollectResults();
  results.Percent = percent;
  results.UsrBreak = userBreak ? 1 : 0;
  return results;
}

void CKormelandistavur::BeginRecord(std::int32_t hostParam1, std::int32_t hostParam2) {
  ::ResetResults(results);
  results.HostParam1 = hostParam1;
  results.HostParam2 = hostParam2;
}

// The host gets a pointer to the engine's own record. The reset right after the callback releases
// its texts and clears its counts, so the host must copy what it wants to keep before returning.
void CKormelandistavur::DeliverRun(bool userBreak, TRN_RESULTS_CALLBACK callback) {
  CloseRun(userBreak);
  if (callback != nullptr) callback(&results);
  ResetResults();
}
