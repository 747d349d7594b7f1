#pragma once
// Answers of a run and an analysis of a class, as the views take them.
#include "host/TaskAnalysis.h"
#include "host/TaskAnswer.h"
#include "support/TaskFlags.h"

namespace fixtures {

// One finished task: the word put in the gap first, and whether the last one was right.
inline TaskAnswer Answer(int number, const QString& text, const QString& right, const QString& first, bool finalRight,
                         bool timedOut = false) {
  TaskAnswer a;
  a.number = number;
  a.part = 1;
  a.level = 3;
  a.place = number;
  a.text = text;
  a.rightWord = right;
  a.firstWord = first;
  a.finalWord = finalRight ? right : first;
  a.firstRight = first == right;
  a.isCorrect = finalRight;
  a.timedOut = timedOut;
  a.words = {right, QStringLiteral("las"), QStringLiteral("dom"), QStringLiteral("rzeka")};
  return a;
}

inline taskanalysis::Task Task(int part, int level, int place, int shown, int firstRight, int medianMs,
                               const QString& topWrong, int topWrongCount, unsigned flags = 0) {
  taskanalysis::Task t;
  t.part = part;
  t.level = level;
  t.place = place;
  t.key = 0x1000u + static_cast<quint64>(100 * part + 10 * level + place);
  t.text = QStringLiteral("Zadanie %1.%2.%3 z luką ......").arg(part).arg(level).arg(place);
  t.rightWord = QStringLiteral("słowo%1").arg(place);
  t.shown = shown;
  t.firstRight = firstRight;
  t.medianMs = shown >= taskflags::kMinTaskAnswers ? medianMs : -1;
  t.topWrong = topWrong;
  t.topWrongCount = topWrongCount;
  t.flags = flags;
  return t;
}

// Four tasks: one answered too few times for its figures, one ambiguous, one on a level easier
// than the one below; the medians and shares sort differently as text than as numbers.
inline taskanalysis::Analysis SmallAnalysis() {
  taskanalysis::Analysis a;
  a.tasks = {Task(1, 1, 1, 100, 40, 12000, QStringLiteral("kot"), 30),
             Task(1, 1, 2, 9, 9, 800, QString(), 0),
             Task(1, 2, 1, 40, 2, 2500, QStringLiteral("pies"), 30, taskflags::kAmbiguous),
             Task(2, 1, 1, 20, 19, 900, QStringLiteral("noc"), 1)};
  taskanalysis::Level l1{1, 1, 109, 49, 5000, false};
  taskanalysis::Level l2{1, 2, 40, 30, 2500, true};
  taskanalysis::Level l3{2, 1, 20, 19, 900, false};  // below the level's minimum: no point
  a.levels = {l1, l2, l3};
  a.answers = 169;
  return a;
}

}  // namespace fixtures
