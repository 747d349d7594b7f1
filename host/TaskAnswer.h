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
