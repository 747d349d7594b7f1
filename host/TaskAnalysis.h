#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QSqlDatabase;

// What the stored answers say about the tasks of one exercise: per task and per level of each
// part, over chosen learners and days. Computed in SQL (both back-ends, bound values only), so
// that a class's half a million answers come back as a few hundred rows.
namespace taskanalysis {

struct Filter {
  QString module;
  QDate from, to;      // both days included; an invalid date leaves that side open
  QList<int> userIds;  // empty: every learner
};

struct Task {
  int part = 0;   // 1 sentences, 2 pairs
  int level = 0;  // in the material file, from 1
  int place = 0;  // in that level, from 1
  quint64 key = 0;
  QString text;   // as first shown, the gap as "......"
  QString rightWord;
  int shown = 0;        // answers
  int firstRight = 0;   // right at the first try
  int medianMs = -1;    // median answer time; -1 below taskflags::kMinTaskAnswers
  QString topWrong;     // the wrong word put in the gap first most often; empty when none
  int topWrongCount = 0;
  unsigned flags = 0;   // taskflags::Flag
};

struct Level {
  int part = 0;
  int level = 0;
  int shown = 0;
  int firstRight = 0;
  int medianMs = -1;
  bool easierThanBelow = false;  // taskflags::EasierThanBelow against level - 1 of the same part
};

struct Analysis {
  QList<Task> tasks;    // by part, level, place
  QList<Level> levels;  // by part, level
  int answers = 0;      // every answer the filter took
};

// Nothing (with `error` set, Polish) when the database cannot be read. A task is a material line
// at its place: a line answered at two places (the material changed) gives a row for each. A
// median of an even count is the mean of the two middle times, rounded to whole milliseconds.
// A task's flags take as its part's number of levels the highest level of that part any answer
// of the module reached, whatever the filter, so that they do not change with the period.
std::optional<Analysis> Compute(const QSqlDatabase& db, const Filter& filter, QString* error);

// The CSV of the window's "Eksportuj do CSV…" and of `trening --export tasks`: one line per task,
// semicolons, the header below. Counts as integers, shares as whole percents, the key as 16 hex
// digits; a figure with too few answers is empty. "Uwagi" lists the task's flag names
// (taskflags::FlagName) and, on each task of a level easier than the one below,
// taskflags::kLevelFlagName, joined by ", ".
//   Część;Poziom;Miejsce;Klucz;Zadanie;Prawidłowe słowo;Odpowiedzi;Dobrze za pierwszym razem (%);
//   Mediana czasu (ms);Najczęstszy błąd;Najczęstszy błąd (%);Uwagi
// Część is "zdania" or "pary".
QStringList Header();
QStringList Cells(const Task& task, const Analysis& analysis);
QString Csv(const Analysis& analysis);

// A task a learner answered wrong.
struct Mistake {
  int part = 0, level = 0, place = 0;
  quint64 key = 0;
  QString text;
  QString chosen;  // the word put in the gap first (empty: none, the time ran out)
  QString rightWord;
};

// "Do powtórki": the tasks the learner answered wrong (at the first try) in their last
// `trainings` trainings of the module and not right at the first try since, newest first.
std::optional<QList<Mistake>> ToReview(const QSqlDatabase& db, int userId, const QString& module, int trainings,
                                       QString* error);

}  // namespace taskanalysis
