/*
 * Turns the answer a module reports into a copy the host owns, then decides which copies a run
 * keeps. CopyAnswer has to run while the resolver can still turn the module's string numbers into
 * text. AnswersOfRun then puts each copy through AnswerProblem with the record's total and drops
 * those that get a reason.
 */
#include "host/TaskAnswer.h"

#include <map>

#include "host/FieldChecks.h"
#include "platform/Clock.h"

TaskAnswer CopyAnswer(const TRN_ANSWER& a, ResultsStringFn resolve) {
  TaskAnswer c;
  c.number = a.Number;
  c.taskPauseTime = a.TaskPauseTime;
  c.answerTime = a.AnswerTime;
  c.pauseCount = a.PauseCount;
  c.correctionsUsed = a.CorrectionsUsed;
  c.timedOut = a.TimedOut != 0;
  c.levelShown = a.LevelShown;
  c.part = a.Part;
  c.level = a.Level;
  c.place = a.Place;
  c.taskKey = a.TaskKey;
  c.answerMs = a.AnswerMs;
  c.text = ResolveResultsString(resolve, a.Text);
  for (const uint32_t word : a.Words) c.words << ResolveResultsString(resolve, word);
  c.rightWord = ResolveResultsString(resolve, a.RightWord);
  c.firstWord = ResolveResultsString(resolve, a.FirstWord);
  c.finalWord = ResolveResultsString(resolve, a.FinalWord);
  c.isCorrect = a.IsCorrect != 0;
  c.firstRight = a.FirstRight != 0;
  return c;
}

namespace {

constexpr double kLongestTaskDays = 7;
constexpr double kMaxCount = 1e6;

}  // namespace

QString AnswerProblem(const TaskAnswer& a, int total) {
  if (a.number < 1 || a.number > total) {
    return QStringLiteral("odpowiedź nr %1 spoza treningu o %2 zadaniach").arg(a.number).arg(total);
  }
  const QString of = QStringLiteral("odpowiedź nr %1: ").arg(a.number);
  // A clock set back during a task may give a time a little below zero.
  const double longestMs = kLongestTaskDays * platform::kSecondsPerDay * 1000;
  // The two times are in days and answerMs is in milliseconds, so one span appears in both units:
  // -1 to 7 days is -86,400,000 to 604,800,000 ms. A part left at its default 0 is refused here.
  if (QString why = fieldchecks::RangeProblem({
          {"part", double(a.part), 1, 2},
          {"level", double(a.level), 0, kMaxCount},
          {"place", double(a.place), 1, kMaxCount},
          {"levelShown", double(a.levelShown), 0, kMaxCount},
          {"pauseCount", double(a.pauseCount), 0, kMaxCount},
          {"correctionsUsed", double(a.correctionsUsed), 0, kMaxCount},
          {"taskPauseTime", a.taskPauseTime, -1, kLongestTaskDays},
          {"answerTime", a.answerTime, -1, kLongestTaskDays},
          {"answerMs", double(a.answerMs), -platform::kSecondsPerDay * 1000, longestMs},
      });
      !why.isEmpty()) {
    return of + why;
  }
  if (a.words.size() != 4) return QStringLiteral("odpowiedź nr %1 ma %2 słów zamiast czterech").arg(a.number).arg(a.words.size());
  QStringList texts{a.text, a.rightWord, a.firstWord, a.finalWord};
  texts << a.words;
  for (const QString& text : texts) {
    if (QString why = fieldchecks::TextProblem(text, QStringLiteral("tekst"), kMaxAnswerText); !why.isEmpty()) return of + why;
  }
  return QString();
}

QList<TaskAnswer> AnswersOfRun(const QList<TaskAnswer>& reported, const RunRecord& record) {
  std::map<int, TaskAnswer> byNumber;
  for (const TaskAnswer& a : reported) {
    // A repeat replaces the earlier answer only if it passes itself, so a refused repeat leaves
    // the earlier one standing. The map also sorts: valid reports numbered 2, 1, 2 end as 1 and
    // the second 2.
    if (AnswerProblem(a, record.Total).isEmpty()) byNumber[a.number] = a;
  }
  QList<TaskAnswer> kept;
  for (const auto& [number, a] : byNumber) kept << a;
  return kept;
}
