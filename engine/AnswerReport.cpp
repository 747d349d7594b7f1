/*
 * Turns a finished task and its answer record into the record handed to the host. MakeAnswer
 * copies the numbers and stores each text in code page 1250, keeping only a handle to it.
 * ReportAnswer owns those handles: it builds the record, runs the callback and releases the texts
 * once the callback has ended.
 */
#include "engine/AnswerReport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ResultsStrings.h"
#include "platform/CodePage.h"

namespace {

std::uint32_t Handle(const std::string& utf8) { return StoreResultsString(platform::ToCp1250(utf8)); }

// A day time is a fraction of a day, so 1.5 s arrives as 1.5 / 86400 and comes out as 1500.
std::int32_t Milliseconds(platform::DayTime days) {
  const double ms = std::round(days * platform::kSecondsPerDay * 1000.0);
  // Far beyond any reaction time; only keeps the conversion defined.
  return static_cast<std::int32_t>(std::clamp(ms, -2147483648.0, 2147483647.0));
}

void Release(const TRN_ANSWER& a) {
  for (const std::uint32_t handle : {a.Text, a.Words[0], a.Words[1], a.Words[2], a.Words[3], a.RightWord,
                                     a.FirstWord, a.FinalWord}) {
    ReleaseResultsString(handle);
  }
}

}  // namespace

std::string ShownTaskText(const CCwiczenie& t) {
  if (t.kind == 2) return t.pairWords[0] + " - " + t.pairWords[1] + ", " + t.pairWords[2] + " - ......";
  return t.lines[0] + "......";
}

TRN_ANSWER MakeAnswer(const CCwiczenie& t, const CWyniki& r, int number) {
  TRN_ANSWER a{};
  a.Size = sizeof a;
  a.Number = number;
  a.TaskPauseTime = r.taskPauseTime;
  a.AnswerTime = r.answerTime;
  a.PauseCount = r.pauseCount;
  a.CorrectionsUsed = r.correctionsUsed;
  a.TimedOut = r.timedOut;
  a.LevelShown = r.levelShown;
  a.Spare = r.spare;
  a.Part = t.kind;
  a.Level = t.fileLevel;
  a.Place = t.place;
  a.TaskKey = t.key;
  a.AnswerMs = Milliseconds(r.answerTime);
  a.Text = Handle(ShownTaskText(t));
  // Clamped because the word arrays have four places. With shownOrder 2, 0, 3, 1 the first word is
  // answers[2]; places not offered keep handle 0.
  const int offered = std::clamp(t.answerCount, 0, 4);
  for (int i = 0; i < offered; ++i) {
    const std::int32_t index = t.shownOrder[static_cast<std::size_t>(i)];
    if (index >= 0 && index < 4) a.Words[i] = Handle(t.answers[static_cast<std::size_t>(index)]);
  }
  a.RightWord = Handle(t.answers[3]);
  a.FirstWord = Handle(t.firstWord);
  a.FinalWord = Handle(t.finalWord);
  a.IsCorrect = r.isCorrect ? 1 : 0;
  a.FirstRight = t.tried && t.firstRight ? 1 : 0;
  return a;
}

void ReportAnswer(const CCwiczenie& task, const CWyniki& record, int number, TRN_ANSWER_CALLBACK callback) {
  TRN_ANSWER answer = MakeAnswer(task, record, number);
  // Released however the callback ends, and by the handles given, whatever the host wrote.
  struct Strings {
    // A copy, since the callback gets a pointer to the mutable record and may overwrite its
    // handles.
    const TRN_ANSWER given;
    ~Strings() { Release(given); }
  } strings{answer};
  callback(&answer);
}
