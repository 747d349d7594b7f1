/*
 * Turns the users and runs of a results database into one summary row per learner, and those rows
 * into cells and CSV. Rows reads both tables with a single query, groups and sorts the runs in
 * memory, and passes the latest scores to TrendOf. Cells gives the texts for one row in the column
 * order of Header, and Csv is built from the same two, so a new column has to go into both.
 */
#include "host/ClassQuery.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <vector>

#include "host/ResultsFormat.h"
#include "host/UserNames.h"

namespace classquery {
namespace {

// The column title in Header names this number too, so the two change together.
constexpr int kTrendRuns = 5;
constexpr double kTrendMargin = 2.0;  // score points over the window that still count as the same
// Used with both signs, so an open side of the period still binds a number and the query text
// stays the same.
constexpr double kOpenEnd = 1e7;      // a day count beyond any date

double DayStart(const QDate& day) { return DateTimeToDayTime(QDateTime(day, QTime(0, 0))); }

}  // namespace

// An empty list can mean no runs or a failed query; `error` is written only on failure, so the
// caller should pass it in empty.
QStringList Exercises(const QSqlDatabase& db, QString* error) {
  QStringList out;
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT DISTINCT module FROM runs ORDER BY module"))) {
    if (error != nullptr) *error = q.lastError().text();
    return out;
  }
  while (q.next()) out << q.value(0).toString();
  return out;
}

std::pair<QDate, QDate> Span(const QSqlDatabase& db, const QString& module) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT MIN(start_time), MAX(start_time) FROM runs WHERE module = ? AND total > 0"));
  q.addBindValue(module);
  // MIN over no rows still returns one row, holding NULL, hence the check of the value as well as
  // of next().
  if (!q.exec() || !q.next() || q.value(0).isNull()) return {};
  return {DayTimeToDateTime(q.value(0).toDouble()).date(), DayTimeToDateTime(q.value(1).toDouble()).date()};
}

namespace {
// Bound as text on both back-ends, never as NULL.
QString NotNullText(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }
}  // namespace

QList<Row> Rows(const QSqlDatabase& db, const Filter& filter, QString* error) {
  QList<Row> rows;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // Every learner on the lists (of the group), with their runs of the module in the period. In
  // no order: the runs are put in order per learner here, which costs a server no sort of every
  // run of the class.
  q.prepare(QStringLiteral(
      "SELECT u.id, u.name, r.start_time, r.run_number, r.score, r.level_stop"
      " FROM users u LEFT JOIN runs r"
      "   ON r.user_id = u.id AND r.module = ? AND r.total > 0 AND r.start_time >= ? AND r.start_time < ?"
      " WHERE u.removed = 0 AND u.merged_into IS NULL AND (? = '' OR u.group_name = ?)"));
  // Values are bound by position, in the order of the question marks. The conditions on runs stand
  // in the join, not in WHERE, so a learner with no matching run still comes back once, with
  // NULLs.
  q.addBindValue(filter.module);
  q.addBindValue(filter.from.isValid() ? DayStart(filter.from) : -kOpenEnd);
  // The last day counts in full: for 14 March the bound is midnight of the 15th, and the query
  // compares with "less than".
  q.addBindValue(filter.to.isValid() ? DayStart(filter.to.addDays(1)) : kOpenEnd);
  q.addBindValue(NotNullText(filter.group));
  // Bound twice: the first is tested for being empty, which switches the group condition off, the
  // second is compared with the group.
  q.addBindValue(NotNullText(filter.group));
  if (!q.exec()) {
    if (error != nullptr) *error = q.lastError().text();
    return rows;
  }
  struct Run {
    double start;
    int number;
    double score;
    int level;
  };
  // Maps a user id to its index in `rows`; `runs` is filled in step and shares that index, so
  // `rows` may be sorted only after the figures are filled in.
  QHash<int, qsizetype> at;
  std::vector<std::vector<Run>> runs;
  while (q.next()) {
    const int id = q.value(0).toInt();
    auto found = at.constFind(id);
    if (found == at.constEnd()) {
      found = at.insert(id, rows.size());
      Row row;
      row.userId = id;
      row.name = q.value(1).toString();
      rows.append(row);
      runs.emplace_back();
    }
    if (q.value(2).isNull()) continue;  // a user without runs in the period
    runs[static_cast<size_t>(*found)].push_back(
        {q.value(2).toDouble(), q.value(3).toInt(), q.value(4).toDouble(), q.value(5).toInt()});
  }
  for (qsizetype i = 0; i < rows.size(); ++i) {
    std::vector<Run>& mine = runs[static_cast<size_t>(i)];
    if (mine.empty()) continue;
    // Oldest first.
    std::sort(mine.begin(), mine.end(),
              [](const Run& a, const Run& b) { return a.start != b.start ? a.start < b.start : a.number < b.number; });
    Row& row = rows[i];
    const Run& last = mine.back();
    row.trainings = static_cast<int>(mine.size());
    row.last = last.start;
    row.lastScore = last.score;
    // Only levels 1 to 99 are kept; other values leave the cell empty.
    row.lastLevel = last.level > 0 && last.level < 100 ? std::optional<int>(last.level) : std::nullopt;
    QList<double> scores;
    // The last five at most: with 8 runs k goes from 3 to 7, with 3 runs it starts at 0. The min
    // keeps the unsigned subtraction from wrapping.
    for (size_t k = mine.size() - std::min<size_t>(mine.size(), kTrendRuns); k < mine.size(); ++k) scores << mine[k].score;
    row.trend = TrendOf(scores);
  }
  // In name order, as the class window sorts its names.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return usernames::Before(a.name, b.name); });
  return rows;
}

// Fits a least-squares line over the positions 0 to n-1, so the time between trainings plays no
// part. Scores 60, 62, 61, 65, 67 have mean 63, sxy 17 and sxx 10: slope 1.7, times 4 steps is
// 6.8, which is Better. A change of exactly 2 is Same.
Trend TrendOf(const QList<double>& scores) {
  const qsizetype n = scores.size();
  if (n < 2) return Trend::None;
  double meanX = 0, meanY = 0;
  for (qsizetype i = 0; i < n; ++i) {
    meanX += static_cast<double>(i);
    meanY += scores[i];
  }
  meanX /= static_cast<double>(n);
  meanY /= static_cast<double>(n);
  double sxy = 0, sxx = 0;
  for (qsizetype i = 0; i < n; ++i) {
    sxy += (static_cast<double>(i) - meanX) * (scores[i] - meanY);
    sxx += (static_cast<double>(i) - meanX) * (static_cast<double>(i) - meanX);
  }
  // With two scores or more the positions differ, so sxx is above zero.
  const double change = sxy / sxx * static_cast<double>(n - 1);
  if (change > kTrendMargin) return Trend::Better;
  if (change < -kTrendMargin) return Trend::Worse;
  return Trend::Same;
}

QString TrendText(Trend trend) {
  switch (trend) {
    case Trend::Better: return QStringLiteral("▲ lepiej");
    case Trend::Same: return QStringLiteral("= bez zmian");
    case Trend::Worse: return QStringLiteral("▼ gorzej");
    case Trend::None: break;
  }
  return QString();
}

QStringList Header() {
  return {QStringLiteral("Uczeń"), QStringLiteral("Treningi"), QStringLiteral("Ostatni trening"), QStringLiteral("Wynik"),
          QStringLiteral("Poziom końcowy"), QStringLiteral("Tendencja (5 ostatnich)")};
}

QStringList Cells(const Row& row) {
  const QLocale locale;
  const QString name = usernames::Printable(row.name);
  if (row.trainings == 0) return {name, locale.toString(0), QString(), QString(), QString(), QString()};
  return {name,
          locale.toString(row.trainings),
          DateTimeText(row.last),
          locale.toString(row.lastScore, 'f', 2),
          row.lastLevel ? locale.toString(*row.lastLevel) : QString(),
          TrendText(row.trend)};
}

// Takes the cells as the view shows them, so numbers follow the default locale here too.
QString Csv(const QList<Row>& rows) {
  QString out = CsvLine(Header());
  for (const Row& r : rows) out += CsvLine(Cells(r));
  return out;
}

}  // namespace classquery
