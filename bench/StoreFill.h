#pragma once
// A class-sized results database for the benchmarks: learners, each with runs of the exercise
// on days one after another, written in one statement per table so that filling is quick.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <stdlib.h>

#include <cstdio>

#include <filesystem>
#include <string>

#include "host/ResultsStore.h"

namespace storefill {

// A new folder for the benchmark's databases, in memory where the machine has a folder for it:
// like the server's fsync=off, the figures are then the program's work rather than the disk's.
// Empty when it cannot be made.
inline std::string NewFolder(const char* name) {
  const std::filesystem::path memory("/dev/shm");
  std::error_code inMemory;
  std::string folder =
      ((std::filesystem::is_directory(memory, inMemory) ? memory : std::filesystem::temp_directory_path()) /
       (std::string(name) + "-XXXXXX"))
          .string();
  return mkdtemp(folder.data()) != nullptr ? folder : std::string();
}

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

// Gives every finished run of `target` `perRun` answers: 374 tasks, 17 at each of 14 sentence
// levels and 8 pair levels, a third of the answers pairs, the level moving with the run, about
// two answers in three right at the first try (fewer at higher levels), one wrong answer in
// twenty with the gap left empty when the time ran out, times of 1.2 to 10 s.
inline QString FillAnswers(const QString& target, int perRun) {
  ResultsStore store;
  if (!store.Open(target)) return store.Error();
  QSqlQuery q(QSqlDatabase::database(store.ConnectionName()));
  const QString key = QStringLiteral("(%1 * 10000 + %2 * 100 + %3) * 2654435761 - 4000000000000");
  const QStringList statements = {
      QStringLiteral(
          "INSERT INTO tasks (task_key, task_text, words, right_word)"
          " WITH RECURSIVE l(p, lv) AS (SELECT 1, 1 UNION ALL"
          "  SELECT CASE WHEN p = 1 AND lv = 14 THEN 2 ELSE p END, CASE WHEN p = 1 AND lv = 14 THEN 1 ELSE lv + 1 END"
          "  FROM l WHERE NOT (p = 2 AND lv = 8)),"
          " pl(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM pl WHERE i < 17)"
          " SELECT %1, 'Zadanie ' || CAST(p AS TEXT) || '.' || CAST(lv AS TEXT) || '.' || CAST(i AS TEXT) || ' ......',"
          " 'a' || CAST(i AS TEXT) || '\nb\nc\nd', 'a' || CAST(i AS TEXT) FROM l CROSS JOIN pl")
          .arg(key.arg(QLatin1String("p"), QLatin1String("lv"), QLatin1String("i"))),
      QStringLiteral(
          "INSERT INTO answers (run_id, number, part, level, place, task_key, level_shown, first_word, final_word,"
          " first_right, is_correct, corrections, timed_out, answer_ms, pause_count, task_pause_time, answer_time)"
          " WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1),"
          " a AS (SELECT r.id AS run_id, k.i AS number, CASE WHEN k.i % 3 = 0 THEN 2 ELSE 1 END AS part,"
          "  r.user_id AS u, r.run_number AS n FROM runs r CROSS JOIN k WHERE r.finished = 1),"
          " b AS (SELECT run_id, number, part,"
          "  CASE WHEN part = 1 THEN 1 + (n / 40 + number / 6) % 14 ELSE 1 + (n / 60 + number / 9) % 8 END AS level,"
          "  1 + (u * 7 + n * 13 + number * 31) % 17 AS place, (u * 31 + n * 17 + number * 7) % 100 AS h,"
          "  (u * 13 + n * 29 + number * 11) % 997 AS t FROM a)"
          " SELECT run_id, number, part, level, place, %2, level,"
          "  CASE WHEN h < 80 - level * 2 THEN 'a' || CAST(place AS TEXT) WHEN h % 20 = 0 THEN ''"
          "   WHEN h % 3 = 0 THEN 'b' WHEN h % 3 = 1 THEN 'c' ELSE 'd' END,"
          "  'a' || CAST(place AS TEXT), CASE WHEN h < 80 - level * 2 THEN 1 ELSE 0 END, 1, 0,"
          "  CASE WHEN h % 20 = 0 AND h >= 80 - level * 2 THEN 1 ELSE 0 END,"
          "  1200 + t * 7 + level * 150, 0, 0, (1200 + t * 7 + level * 150) / 86400000.0 FROM b")
          .arg(perRun)
          .arg(key.arg(QLatin1String("part"), QLatin1String("level"), QLatin1String("place"))),
  };
  for (const QString& sql : statements) {
    if (!q.exec(sql)) return q.lastError().text();
  }
  // What a server's autovacuum does soon after a large insert: the statistics, and the map of
  // pages every transaction sees, without which an index is not read alone.
  if (store.Target().backend == StoreTarget::Backend::PostgreSQL && !q.exec(QStringLiteral("VACUUM ANALYZE"))) {
    return q.lastError().text();
  }
  return QString();
}

// Fills every database of the map (its key and target given to `fill`, which returns why it
// failed); one that cannot be filled is said and left out.
template <typename Databases, typename FillOne>
void FillEach(Databases& databases, FillOne fill) {
  for (auto it = databases.begin(); it != databases.end();) {
    const QString failed = fill(it->first, it->second);
    if (failed.isEmpty()) {
      ++it;
      continue;
    }
    std::printf("cannot fill %s: %s\n", it->second.toLocal8Bit().constData(), failed.toLocal8Bit().constData());
    it = databases.erase(it);
  }
}

}  // namespace storefill
