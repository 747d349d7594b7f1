#include "host/TaskAnalysis.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "host/ResultsFormat.h"
#include "support/TaskFlags.h"

namespace taskanalysis {
namespace {

constexpr double kOpenEnd = 1e7;  // a day count beyond any date

double DayStart(const QDate& day) { return DateTimeToDayTime(QDateTime(day, QTime(0, 0))); }

QString ReadError(const QSqlQuery& q) {
  return QStringLiteral("Nie można odczytać odpowiedzi zapisanych w bazie wyników: %1").arg(q.lastError().text());
}

// The runs the filter takes, as a condition on `runs` with named values. The names are ours;
// every value is bound.
struct Chosen {
  QString condition;
  std::vector<std::pair<QString, QVariant>> values;

  void Bind(QSqlQuery& q) const {
    for (const auto& [name, value] : values) q.bindValue(name, value);
  }
};

Chosen ChosenRuns(const Filter& filter) {
  Chosen c;
  c.condition = QStringLiteral("module = :module AND finished = 1 AND start_time >= :from AND start_time < :to");
  c.values = {{QStringLiteral(":module"), filter.module},
              {QStringLiteral(":from"), filter.from.isValid() ? DayStart(filter.from) : -kOpenEnd},
              {QStringLiteral(":to"), filter.to.isValid() ? DayStart(filter.to.addDays(1)) : kOpenEnd}};
  if (!filter.userIds.isEmpty()) {
    QStringList marks;
    for (qsizetype i = 0; i < filter.userIds.size(); ++i) {
      marks << QStringLiteral(":u%1").arg(i);
      c.values.emplace_back(marks.back(), filter.userIds[i]);
    }
    c.condition += QStringLiteral(" AND user_id IN (%1)").arg(marks.join(QStringLiteral(", ")));
  }
  return c;
}

bool Run(QSqlQuery& q, const QString& sql, const Chosen& chosen, QString* error) {
  q.setForwardOnly(true);
  if (q.prepare(sql)) {
    chosen.Bind(q);
    if (q.exec()) return true;
  }
  if (error != nullptr) *error = ReadError(q);
  return false;
}

// The highest level of each part that the module's answers reached, whatever the filter: the
// number of levels a task's flags are judged against stays the same for any period or learners.
// Each is a walk down an index from its top.
bool LevelsOfParts(const QSqlDatabase& db, const QString& module, QHash<int, int>* levels, QString* error) {
  QSqlQuery q(db);
  for (const int part : {1, 2}) {
    Chosen c;
    c.values = {{QStringLiteral(":part"), part}, {QStringLiteral(":module"), module}};
    if (!Run(q,
             QStringLiteral("SELECT level FROM answers WHERE part = :part"
                            " AND EXISTS (SELECT 1 FROM runs r WHERE r.id = answers.run_id AND r.module = :module)"
                            " ORDER BY level DESC LIMIT 1"),
             c, error)) {
      return false;
    }
    if (q.next()) levels->insert(part, q.value(0).toInt());
    q.finish();
  }
  return true;
}

// Whether a run the filter leaves out has answers: when none has, the answers need no look at
// their runs (a class's whole history, the most usual view, is read from the indexes alone).
bool LeavesAnswersOut(const QSqlDatabase& db, const Chosen& chosen, bool* out, QString* error) {
  QSqlQuery q(db);
  if (!Run(q,
           QStringLiteral("SELECT 1 FROM runs r WHERE NOT (%1)"
                          " AND EXISTS (SELECT 1 FROM answers a WHERE a.run_id = r.id) LIMIT 1")
               .arg(chosen.condition),
           chosen, error)) {
    return false;
  }
  *out = q.next();
  return true;
}

// The middle answer time of `count` answers, the answers found by `where` in the order of an
// index: the mean of the two middle ones for an even count, in whole milliseconds.
class Middle {
 public:
  Middle(const QSqlDatabase& db, const QString& where, const Chosen& chosen)
      : q_(db), chosen_(chosen) {
    q_.setForwardOnly(true);
    prepared_ = q_.prepare(QStringLiteral("SELECT answer_ms FROM answers WHERE %1 ORDER BY answer_ms"
                                          " LIMIT :count OFFSET :skip")
                               .arg(where));
  }
  // -1 (with `error`) when it cannot be read.
  int Of(const std::vector<std::pair<QString, QVariant>>& keys, int count, QString* error) {
    if (!prepared_) return Failed(error);
    for (const auto& [name, value] : keys) q_.bindValue(name, value);
    chosen_.Bind(q_);
    q_.bindValue(QStringLiteral(":count"), 2 - count % 2);
    q_.bindValue(QStringLiteral(":skip"), (count - 1) / 2);
    if (!q_.exec()) return Failed(error);
    qint64 sum = 0;
    int n = 0;
    while (q_.next()) {
      sum += q_.value(0).toLongLong();
      ++n;
    }
    q_.finish();
    if (n == 0) return -1;
    return static_cast<int>((sum + n / 2) / n);
  }

 private:
  int Failed(QString* error) {
    if (error != nullptr) *error = ReadError(q_);
    return -1;
  }
  QSqlQuery q_;
  const Chosen& chosen_;
  bool prepared_ = false;
};

// On SQLite the chosen runs' ids, once per Compute, in a table of the connection's own temp
// store (writable on a file opened read-only): each of the many median statements then checks
// an answer's run by its key, without a set of the runs made again on every one of them.
bool FillChosenRuns(const QSqlDatabase& db, const Chosen& chosen, QString* error) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS analysis_runs (id INTEGER PRIMARY KEY)")) ||
      !q.exec(QStringLiteral("DELETE FROM temp.analysis_runs"))) {
    if (error != nullptr) *error = ReadError(q);
    return false;
  }
  return Run(q, QStringLiteral("INSERT INTO temp.analysis_runs SELECT id FROM runs WHERE %1").arg(chosen.condition),
             chosen, error);
}

void EmptyChosenRuns(const QSqlDatabase& db) {
  QSqlQuery q(db);
  q.exec(QStringLiteral("DELETE FROM temp.analysis_runs"));
}

}  // namespace

std::optional<Analysis> Compute(const QSqlDatabase& db, const Filter& filter, QString* error) {
  QHash<int, int> partLevels;
  if (!LevelsOfParts(db, filter.module, &partLevels, error)) return std::nullopt;
  const Chosen chosen = ChosenRuns(filter);
  bool leavesOut = false;
  if (!LeavesAnswersOut(db, chosen, &leavesOut, error)) return std::nullopt;
  // SQLite has no sort cheap enough for the medians in the statement: each is a walk of an index
  // of its own below. PostgreSQL takes them in the one statement, a handful of round trips
  // whatever the number of tasks.
  const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
  const bool chosenTable = sqlite && leavesOut;
  if (chosenTable && !FillChosenRuns(db, chosen, error)) return std::nullopt;
  struct Emptied {
    const QSqlDatabase& db;
    bool on;
    ~Emptied() {
      if (on) EmptyChosenRuns(db);
    }
  } emptied{db, chosenTable};
  // A filter that leaves answers out is checked per answer, on the index being read: "+" keeps
  // SQLite on the analysis' indexes rather than on the runs' key; "IS TRUE" keeps PostgreSQL from
  // a join, whose order is lost, to a hashed set probed in the index's order, so that no group
  // needs a sort.
  QString inRuns;
  static const Chosen none;
  const Chosen* values = &none;
  if (chosenTable) {
    inRuns = QStringLiteral("+run_id IN temp.analysis_runs");
  } else if (leavesOut) {
    inRuns = QStringLiteral("(run_id IN (SELECT id FROM runs WHERE %1)) IS TRUE").arg(chosen.condition);
    values = &chosen;
  }
  const QString where = inRuns.isEmpty() ? QString() : QStringLiteral(" WHERE ") + inRuns;
  const QString andWhere = inRuns.isEmpty() ? QString() : QStringLiteral(" AND ") + inRuns;

  // Per task its answers, in the order of answers_task_time; its wrong first words counted on
  // the index of the wrong answers, the most frequent one and their sum picked by windows over
  // those few counts. The tasks come first, then the wrong words of each, then (PostgreSQL) the
  // levels: their groups and the tasks' are a rollup of that one index read, each median the
  // mean of the two middle times of an even count, half up.
  const QString tasks =
      sqlite ? QStringLiteral("SELECT part, level, place, task_key, 0 AS lv, COUNT(*) AS n, NULL AS m"
                              "  FROM answers%1 GROUP BY part, level, place, task_key")
                   .arg(where)
             : QStringLiteral("SELECT part, level, place, task_key, GROUPING(place) AS lv, COUNT(*) AS n,"
                              "  FLOOR(PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY answer_ms) + 0.5) AS m"
                              "  FROM answers%1 GROUP BY GROUPING SETS ((part, level, place, task_key), (part, level))")
                   .arg(where);
  QSqlQuery q(db);
  const QString sql =
      QStringLiteral(
          "WITH t AS (%1),"
          " w AS (SELECT part, level, place, task_key, first_word, COUNT(*) AS c"
          "  FROM answers WHERE first_right = 0%2 GROUP BY part, level, place, task_key, first_word),"
          " ranked AS (SELECT part, level, place, task_key, first_word, c,"
          "  ROW_NUMBER() OVER (PARTITION BY part, level, place, task_key"
          "   ORDER BY CASE WHEN first_word = '' THEN 1 ELSE 0 END, c DESC, first_word) AS k,"
          "  SUM(c) OVER (PARTITION BY part, level, place, task_key) AS wrong FROM w)"
          " SELECT 1 AS kind, t.part, t.level, t.place, t.task_key, t.n, 0 AS wrong, tk.task_text, tk.right_word, t.m"
          " FROM t LEFT JOIN tasks tk ON tk.task_key = t.task_key WHERE t.lv = 0"
          " UNION ALL SELECT 2, part, level, place, task_key, c, wrong, first_word, NULL, NULL FROM ranked WHERE k = 1"
          " UNION ALL SELECT 3, part, level, 0, 0, n, 0, NULL, NULL, m FROM t WHERE lv = 1"
          " ORDER BY 1, 2, 3, 4, 5")
          .arg(tasks, andWhere);
  if (!Run(q, sql, *values, error)) return std::nullopt;
  Analysis analysis;
  using Place = std::tuple<int, int, int, qint64>;
  std::map<Place, qsizetype> taskAt;
  QHash<std::pair<int, int>, int> levelMedians;
  while (q.next()) {
    if (q.value(0).toInt() == 3) {
      levelMedians.insert({q.value(1).toInt(), q.value(2).toInt()}, q.value(9).toInt());
      continue;
    }
    const Place place{q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toLongLong()};
    if (q.value(0).toInt() == 1) {
      Task t;
      t.part = std::get<0>(place);
      t.level = std::get<1>(place);
      t.place = std::get<2>(place);
      t.key = static_cast<quint64>(std::get<3>(place));
      t.shown = q.value(5).toInt();
      t.firstRight = t.shown;
      t.text = q.value(7).toString();
      t.rightWord = q.value(8).toString();
      if (!q.value(9).isNull() && t.shown >= taskflags::kMinTaskAnswers) t.medianMs = q.value(9).toInt();
      taskAt.emplace(place, analysis.tasks.size());
      analysis.tasks << t;
      continue;
    }
    const auto at = taskAt.find(place);
    if (at == taskAt.end()) continue;
    Task& t = analysis.tasks[at->second];
    t.firstRight = t.shown - q.value(6).toInt();
    // Only a gap left empty: no wrong word.
    t.topWrong = q.value(7).toString();
    if (!t.topWrong.isEmpty()) t.topWrongCount = q.value(5).toInt();
  }
  if (q.lastError().isValid()) {
    if (error != nullptr) *error = ReadError(q);
    return std::nullopt;
  }
  q.finish();
  // Per level the sums of its tasks, in the tasks' order.
  for (const Task& t : analysis.tasks) {
    if (analysis.levels.isEmpty() || analysis.levels.back().part != t.part || analysis.levels.back().level != t.level) {
      Level l;
      l.part = t.part;
      l.level = t.level;
      analysis.levels << l;
    }
    analysis.levels.back().shown += t.shown;
    analysis.levels.back().firstRight += t.firstRight;
    analysis.answers += t.shown;
  }

  for (Level& l : analysis.levels) {
    if (l.shown >= taskflags::kMinLevelAnswers) l.medianMs = levelMedians.value({l.part, l.level}, -1);
  }

  // SQLite's medians: each the middle of its answers in the order of an index, a step of the
  // index per answer up to the middle, never a sort.
  QString failed;
  if (sqlite) {
    const QString ofRun = inRuns.isEmpty() ? QString() : QStringLiteral(" AND ") + inRuns;
    Middle ofTask(db, QStringLiteral("part = :part AND level = :level AND place = :place AND task_key = :key") + ofRun,
                  none);
    for (Task& t : analysis.tasks) {
      if (t.shown < taskflags::kMinTaskAnswers) continue;
      t.medianMs = ofTask.Of({{QStringLiteral(":part"), t.part}, {QStringLiteral(":level"), t.level},
                              {QStringLiteral(":place"), t.place}, {QStringLiteral(":key"), static_cast<qint64>(t.key)}},
                             t.shown, &failed);
      if (!failed.isEmpty()) break;
    }
    Middle ofLevel(db, QStringLiteral("part = :part AND level = :level") + ofRun, none);
    for (Level& l : analysis.levels) {
      if (failed.isEmpty() && l.shown >= taskflags::kMinLevelAnswers) {
        l.medianMs = ofLevel.Of({{QStringLiteral(":part"), l.part}, {QStringLiteral(":level"), l.level}}, l.shown, &failed);
      }
    }
  }
  QHash<std::pair<int, int>, const Level*> byLevel;
  if (!failed.isEmpty()) {
    if (error != nullptr) *error = failed;
    return std::nullopt;
  }
  for (Level& l : analysis.levels) byLevel.insert({l.part, l.level}, &l);
  for (Level& l : analysis.levels) {
    const Level* below = byLevel.value({l.part, l.level - 1});
    l.easierThanBelow = below != nullptr && taskflags::EasierThanBelow(l.shown, l.firstRight, below->shown, below->firstRight);
  }
  for (Task& t : analysis.tasks) {
    const Level* level = byLevel.value({t.part, t.level});
    taskflags::TaskFigures f;
    f.level = t.level;
    f.levels = partLevels.value(t.part, t.level);
    f.shown = t.shown;
    f.firstRight = t.firstRight;
    f.topWrongCount = t.topWrongCount;
    f.medianMs = t.medianMs;
    f.levelMedianMs = level != nullptr ? level->medianMs : -1;
    t.flags = taskflags::FlagsOf(f);
  }
  return analysis;
}

namespace {

QString Percent(int part, int of) { return QString::number(qRound(100.0 * part / of)); }

bool LevelEasier(const Task& task, const Analysis& analysis) {
  for (const Level& l : analysis.levels) {
    if (l.part == task.part && l.level == task.level) return l.easierThanBelow;
  }
  return false;
}

}  // namespace

QStringList Header() {
  return {QStringLiteral("Część"),
          QStringLiteral("Poziom"),
          QStringLiteral("Miejsce"),
          QStringLiteral("Klucz"),
          QStringLiteral("Zadanie"),
          QStringLiteral("Prawidłowe słowo"),
          QStringLiteral("Odpowiedzi"),
          QStringLiteral("Dobrze za pierwszym razem (%)"),
          QStringLiteral("Mediana czasu (ms)"),
          QStringLiteral("Najczęstszy błąd"),
          QStringLiteral("Najczęstszy błąd (%)"),
          QStringLiteral("Uwagi")};
}

QStringList Cells(const Task& task, const Analysis& analysis) {
  const bool enough = task.shown >= taskflags::kMinTaskAnswers && task.shown > 0;
  QStringList notes;
  for (const taskflags::Flag flag : taskflags::AllFlags()) {
    if ((task.flags & flag) != 0) notes << QString::fromStdString(taskflags::FlagName(flag));
  }
  if (LevelEasier(task, analysis)) notes << QString::fromUtf8(taskflags::kLevelFlagName);
  const bool wrong = enough && task.topWrongCount > 0;
  return {task.part == 1 ? QStringLiteral("zdania") : QStringLiteral("pary"),
          QString::number(task.level),
          QString::number(task.place),
          QStringLiteral("%1").arg(task.key, 16, 16, QLatin1Char('0')).toUpper(),
          task.text,
          task.rightWord,
          QString::number(task.shown),
          enough ? Percent(task.firstRight, task.shown) : QString(),
          enough && task.medianMs >= 0 ? QString::number(task.medianMs) : QString(),
          wrong ? task.topWrong : QString(),
          wrong ? Percent(task.topWrongCount, task.shown) : QString(),
          notes.join(QStringLiteral(", "))};
}

QString Csv(const Analysis& analysis) {
  QString out = CsvLine(Header());
  for (const Task& t : analysis.tasks) out += CsvLine(Cells(t, analysis));
  return out;
}

std::optional<QList<Mistake>> ToReview(const QSqlDatabase& db, int userId, const QString& module, int trainings,
                                       QString* error) {
  // Each task's last answer in the learner's last trainings: wrong at the first try, it was not
  // answered right at the first try since.
  QSqlQuery q(db);
  Chosen c;
  c.values = {{QStringLiteral(":user"), userId}, {QStringLiteral(":module"), module},
              {QStringLiteral(":runs"), std::max(trainings, 0)}};
  if (!Run(q,
           QStringLiteral(
               "WITH recent AS (SELECT id, run_number FROM runs"
               "  WHERE user_id = :user AND module = :module AND finished = 1 ORDER BY run_number DESC LIMIT :runs),"
               " seen AS (SELECT a.part, a.level, a.place, a.task_key, a.first_word, a.first_right, r.run_number, a.number,"
               "  ROW_NUMBER() OVER (PARTITION BY a.task_key ORDER BY r.run_number DESC, a.number DESC) AS k"
               "  FROM answers a JOIN recent r ON r.id = a.run_id)"
               " SELECT s.part, s.level, s.place, s.task_key, tk.task_text, s.first_word, tk.right_word"
               " FROM seen s LEFT JOIN tasks tk ON tk.task_key = s.task_key"
               " WHERE s.k = 1 AND s.first_right = 0"
               " ORDER BY s.run_number DESC, s.number DESC"),
           c, error)) {
    return std::nullopt;
  }
  QList<Mistake> mistakes;
  while (q.next()) {
    Mistake m;
    m.part = q.value(0).toInt();
    m.level = q.value(1).toInt();
    m.place = q.value(2).toInt();
    m.key = static_cast<quint64>(q.value(3).toLongLong());
    m.text = q.value(4).toString();
    m.chosen = q.value(5).toString();
    m.rightWord = q.value(6).toString();
    mistakes << m;
  }
  if (q.lastError().isValid()) {
    if (error != nullptr) *error = ReadError(q);
    return std::nullopt;
  }
  return mistakes;
}

}  // namespace taskanalysis
