#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QSqlDatabase;

// The class at a glance: every user of a results database with their trainings of one exercise
// in a period. Read in standard SQL with bound values only, so that the same queries serve the
// SQLite file and the shared server.
namespace classquery {

struct Filter {
  QString module;
  QDate from, to;  // both days included; an invalid date leaves that side open
  QString group;   // empty: every group
};

enum class Trend { None, Better, Same, Worse };

struct Row {
  int userId = 0;
  QString name;
  int trainings = 0;   // runs with tasks in the period
  double last = 0;     // start of the last of them (day count); 0 when there is none
  double lastScore = 0;
  std::optional<int> lastLevel;
  Trend trend = Trend::None;
};

// The exercises that have runs, in name order.
QStringList Exercises(const QSqlDatabase& db, QString* error = nullptr);
// Every user, in name order, with the figures of the filtered runs. Runs closed before their
// first task are not trainings here. Empty with `error` set when the database cannot be read.
QList<Row> Rows(const QSqlDatabase& db, const Filter& filter, QString* error);
// The first and the last day with a run of the module; invalid dates when there is none.
std::pair<QDate, QDate> Span(const QSqlDatabase& db, const QString& module);

// Over the scores of the last five trainings (oldest first): the slope of the straight line
// that fits them best, as a change over the five, against a margin of two points.
Trend TrendOf(const QList<double>& scores);
QString TrendText(Trend trend);

QStringList Header();
// A row's cells as the view shows them (null texts where there is nothing).
QStringList Cells(const Row& row);
QString Csv(const QList<Row>& rows);

}  // namespace classquery
