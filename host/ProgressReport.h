#pragma once
#include <QList>
#include <QString>

#include "host/RunRecord.h"

// A learner's printed progress report: name, exercise, period, a short summary (trainings,
// average score, level from → to), the chart and the table of trainings, on A4 pages in Polish,
// written by Qt's own PDF writer.
namespace progressreport {

struct Summary {
  int trainings = 0;       // every stored run
  int withoutTasks = 0;    // of them, closed before the first task
  double averageScore = 0;  // over the runs with tasks
  QString period;           // "first date – last date"
  QString levels;           // first start level → last end level, over the runs with tasks
};
Summary Summarize(const QList<RunRecord>& runs);

// The table's columns and one run's cells, as printed.
QStringList TableHeader();
QStringList TableRow(int number, const RunRecord& run);

// False with a Polish reason when the file cannot be written.
bool Write(const QString& path, const QString& user, const QString& exercise, const QList<RunRecord>& runs,
           QString* error);

}  // namespace progressreport
