#pragma once
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "host/RunRecord.h"

class QDateTime;
class QWidget;

// How the host shows a results record: a Polish label and a display text per field, in the
// record's order. Times read as minutes and seconds, dates and numbers in the user's format.
// A field the record holds only a placeholder for (a run without a task, no answer in time)
// formats as a null text: views show it as kNoValue, the CSV leaves its cell empty.
struct ResultField {
  enum class Kind {
    Plain,
    Rare,  // reserved or usually empty: shown only where it holds something
    Long,  // the settings text: shown in its own way, never in a table cell
  };
  QString label;
  QString (*format)(const RunRecord&);
  Kind kind = Kind::Plain;
};
const std::vector<ResultField>& ResultFields();

inline const QString kNoValue = QStringLiteral("—");
inline const QString kNoTasks = QStringLiteral("brak zadań");
// What the score means, in one sentence for whoever sees a score below 0 for the first time.
inline const QString kScoreMeaning = QStringLiteral(
    "Wynik liczy się od -100 do 100 z odpowiedzi prawidłowych, poprawek i odpowiedzi po czasie: 100 to wszystkie "
    "odpowiedzi prawidłowe za pierwszym razem, 0 to połowa prawidłowych, mniej niż połowa daje wynik poniżej 0, "
    "a poprawki i odpowiedzi po czasie przybliżają wynik do 0.");

// "m:ss" of a number of seconds; with decimals the seconds keep that many places ("0:07,5").
QString MinutesSeconds(double seconds, int decimals = 0);
// A day count (days since 1899-12-30, local time) as the user's short date and time.
QString DateTimeText(double dayTime);
// The same as a date only.
QString DateText(double dayTime);
// A day count as a QDateTime (invalid for 0 or less), and back.
QDateTime DayTimeToDateTime(double dayTime);
double DateTimeToDayTime(const QDateTime& when);

// Whether the record's shortest and longest answer times are real: without any answer in time
// the record keeps its reset values (or a shortest answer of 1 above a longest of 0).
bool HasAnswerTimes(const RunRecord& r);
// The level numbers, or nothing where the record holds its placeholder.
std::optional<int> StartLevel(const RunRecord& r);
std::optional<int> EndLevel(const RunRecord& r);
// "3 → 6", with kNoValue for a placeholder.
QString LevelsText(const RunRecord& r);
// The score as the user's number format, or a null text for a run without tasks.
QString ScoreText(const RunRecord& r);

// The record as a two-column text table for a terminal, one field per line; rare fields that
// hold nothing are left out. Given the module's settings page, the settings read as the page's
// captions with their values, one to a line, instead of the control names.
QString ResultsTable(const RunRecord& record, const QWidget* settingsPage = nullptr);
// Whether a rare field holds something in any of the runs.
bool FieldUsed(const ResultField& field, const QList<RunRecord>& runs);

// The history table's columns (every field but the long texts, and rare ones only where a run
// holds something), found in one pass over the runs, and its CSV form: a header line, one line
// per run, ";" between fields, quotes where a field needs them, empty cells for placeholders.
QList<const ResultField*> HistoryColumns(const QList<RunRecord>& runs);
QStringList HistoryHeader(const QList<const ResultField*>& columns);
inline QStringList HistoryHeader(const QList<RunRecord>& runs) { return HistoryHeader(HistoryColumns(runs)); }
// A run's cells, with control characters made harmless; placeholders are null texts.
QStringList HistoryRow(const RunRecord& record, const QList<const ResultField*>& columns);
// A CSV line: no control character in it, and a cell that starts as a formula would starts
// with an apostrophe.
QString CsvLine(const QStringList& fields);
QString HistoryCsv(const QList<RunRecord>& runs);
