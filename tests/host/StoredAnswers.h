#pragma once
// Answers of runs written with plain SQL, as the store writes them at the end of a training:
// each task's texts once, then one row per answer.
#include <QString>
#include <QVariant>

#include "tests/host/RawDb.h"

namespace storedanswers {

struct Answer {
  int part = 1, level = 1, place = 1;
  quint64 key = 0;
  QString first;  // the word put in the gap first; empty: none
  bool firstRight = false;
  int ms = 1000;
};

// The right word of every task of these tests.
inline QString RightWord(quint64 key) { return QStringLiteral("dobre%1").arg(key % 1000); }

// The id of the learner's run of that number.
inline qint64 RunId(RawDb& db, int userId, const QString& module, int runNumber) {
  return db.Value(QStringLiteral("SELECT id FROM runs WHERE user_id = %1 AND module = '%2' AND run_number = %3")
                      .arg(userId)
                      .arg(module)
                      .arg(runNumber))
      .toLongLong();
}

// Appends the answers to the run, numbered after the ones it has.
inline void Add(RawDb& db, qint64 runId, const QList<Answer>& answers) {
  int number = db.Value(QStringLiteral("SELECT COALESCE(MAX(number), 0) FROM answers WHERE run_id = %1").arg(runId)).toInt();
  for (const Answer& a : answers) {
    const qint64 key = static_cast<qint64>(a.key);
    if (db.Value(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE task_key = %1").arg(key)).toInt() == 0) {
      db.Exec(QStringLiteral("INSERT INTO tasks (task_key, task_text, words, right_word) VALUES (?, ?, ?, ?)"),
              {key, QStringLiteral("Zadanie %1 ......").arg(a.key % 1000), QStringLiteral("a\nb\nc\nd"), RightWord(a.key)});
    }
    // Never NULL: the column takes '' for an empty gap.
    const QString first = a.firstRight ? RightWord(a.key) : a.first.isNull() ? QStringLiteral("") : a.first;
    db.Exec(QStringLiteral("INSERT INTO answers (run_id, number, part, level, place, task_key, level_shown, first_word,"
                           " final_word, first_right, is_correct, corrections, timed_out, answer_ms, pause_count,"
                           " task_pause_time, answer_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0, 0, ?)"),
            {runId, ++number, a.part, a.level, a.place, key, a.level, first, RightWord(a.key), a.firstRight ? 1 : 0, 1,
             first.isEmpty() ? 1 : 0, a.ms, a.ms / 86400000.0});
  }
}

}  // namespace storedanswers
