#pragma once
#include <QList>
#include <QString>
#include <vector>

#include "host/RunRecord.h"

// How the host shows a results record: a Polish label and a display text per field, in the
// record's order. Times read as minutes and seconds, dates and numbers in the system's format.
struct ResultField {
  QString label;
  QString (*format)(const RunRecord&);
  bool longText;  // the settings text and the script: left out of the history table
};
const std::vector<ResultField>& ResultFields();

// "m:ss" of a number of seconds; with decimals the seconds keep that many places ("0:07,5").
QString MinutesSeconds(double seconds, int decimals = 0);
// A day count (days since 1899-12-30, local time) as the system's short date and time.
QString DateTimeText(double dayTime);

// The record as a two-column text table for a terminal, one field per line.
QString ResultsTable(const RunRecord& record);

// The history table's columns (every field but the long texts) and its CSV form: a header line,
// one line per run, ";" between fields, quotes where a field needs them.
QStringList HistoryHeader();
QStringList HistoryRow(const RunRecord& record);
QString HistoryCsv(const QList<RunRecord>& runs);
