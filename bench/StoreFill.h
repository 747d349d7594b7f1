#pragma once
// A class-sized results database for the benchmarks: learners, each with runs of the exercise
// on days one after another, written in one statement per table so that filling is quick.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include "host/ResultsStore.h"

namespace storefill {

inline const QString kModule = QStringLiteral("Kormelandistavur");

// Opens `target` (made when new) and fills it with `learners` × `runs`; the reason when it fails.
inline QString Fill(const QString& target, int learners, int runs) {
  ResultsStore store;
  if (!store.Open(target)) return store.Error();
  QSqlQuery q(QSqlDatabase::database(store.ConnectionName()));
  const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
  const QStringList statements = {
      QStringLiteral("INSERT INTO users (name) ") + numbers.arg(learners) +
          QStringLiteral("SELECT 'Uczeń ' || CAST(i AS TEXT) FROM n"),
      QStringLiteral("INSERT INTO runs (user_id, module, run_number, start_time, czas_pracy, pause_time, host_param1,"
                     " host_param2, level_start, level_stop, correct, incorrect, total, time_exp, pauses, reserved,"
                     " corrections, score, min_time, max_time, avg_time, script, props, percent, usr_break, finished) ") +
          numbers.arg(runs) +
          QStringLiteral("SELECT u.id, '%1', n.i, 46000 + n.i * 0.25, 0.0021, 0.0001, u.id, n.i, 1 + n.i % 5, 2 + n.i % 7,"
                         " 8, 2, 10, 1, 0, 0, 1, 20 + n.i % 60, 1, 9, 3.5, '', 'KormelandistavurCkPoziom=3; ', 100, 0, 1"
                         " FROM users u CROSS JOIN n")
              .arg(kModule),
      QStringLiteral("INSERT INTO settings (user_id, module, props) SELECT id, '%1', 'KormelandistavurCkPoziom=3; ' FROM users")
          .arg(kModule),
  };
  for (const QString& sql : statements) {
    if (!q.exec(sql)) return q.lastError().text();
  }
  // The statistics a server's own autovacuum gathers soon after: without them a fresh table
  // looks empty to the planner.
  if (store.Target().backend == StoreTarget::Backend::PostgreSQL && !q.exec(QStringLiteral("ANALYZE"))) {
    return q.lastError().text();
  }
  return QString();
}

}  // namespace storefill
