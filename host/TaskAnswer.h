#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

#include "host/RunRecord.h"
#include "include/ScriptModule.h"

// The host's copy of one answer a module reported (TRN_ANSWER), its texts resolved to UTF-8
// while the callback still had them.
struct TaskAnswer {
  int number = 0;  // in its run, from 1
  double taskPauseTime = 0;
  double answerTime = 0;
  int pauseCount = 0;
  int correctionsUsed = 0;
  bool timedOut = false;
  int levelShown = 0;
  int part = 0;   // 1 sentences, 2 pairs
  int level = 0;  // in the material file, from 1
  int place = 0;  // in that level, from 1
  std::uint64_t taskKey = 0;
  int answerMs = 0;
  QString text;
  QStringList words;  // as shown, top to bottom
  QString rightWord;
  QString firstWord;
  QString finalWord;
  bool isCorrect = false;
  bool firstRight = false;

  bool operator==(const TaskAnswer&) const = default;
};

TaskAnswer CopyAnswer(const TRN_ANSWER& answer, ResultsStringFn resolve);

// The limits of an answer the program keeps: what the module's material can give, with room.
inline constexpr int kMaxAnswerText = 2000;
inline constexpr int kMaxAnswerCount = 100000;  // answers of one run

// Why an answer cannot belong to a run of `total` tasks (a number outside 1..total, a part,
// level or place out of range, a time or count that is no sane value, a text too long or with
// control characters); empty when it can.
QString AnswerProblem(const TaskAnswer& answer, int total);
// What a run keeps of the answers reported during it: those that can belong to its record, one
// per number (the last reported), in the order of their numbers.
QList<TaskAnswer> AnswersOfRun(const QList<TaskAnswer>& reported, const RunRecord& record);
