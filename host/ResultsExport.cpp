/*
 * Turns an export request into CSV bytes. The overload taking a target opens the store and passes
 * it to the one taking a store, which finds the kind in a table and calls its writer. The writer
 * settles learner and exercise against the database, reads the rows and hands them to that kind's
 * CSV formatter. A refusal travels back as a status with a sentence in `error`, and the caller's
 * `csv` is assigned only on kDone.
 */
#include "host/ResultsExport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>

#include <algorithm>
#include <functional>
#include <vector>

#include "host/ClassQuery.h"
#include "host/ResultsFormat.h"
#include "host/ResultsStore.h"
#include "host/TaskAnalysis.h"
#include "host/UserNames.h"

namespace resultsexport {
namespace {

// As the window writes its files: spreadsheets then read the Polish letters right.
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

QString Quoted(const QString& name) { return QStringLiteral("„%1”").arg(usernames::Printable(name)); }

// Only the calendar day is compared, so a run started at 23:59 on the `to` day still counts.
bool InPeriod(double dayTime, const Request& r) {
  const QDate day = DayTimeToDateTime(dayTime).date();
  return (!r.from.isValid() || day >= r.from) && (!r.to.isValid() || day <= r.to);
}

// The exercise asked for, or the one the database has; empty with `error` set when neither.
QString Exercise(ResultsStore& store, const Request& request, QString* error) {
  QString readError;
  // `false` takes the store's connection as it stands, without trying to open it.
  const QStringList known = classquery::Exercises(QSqlDatabase::database(store.ConnectionName(), false), &readError);
  // Tested before the list is used, or a failed read would be reported as a database without
  // trainings.
  if (!readError.isEmpty()) {
    *error = QStringLiteral("Nie można odczytać bazy wyników „%1”: %2").arg(store.Path(), readError);
    return QString();
  }
  const QString all = known.join(QStringLiteral(", "));
  if (!request.exercise.isEmpty()) {
    if (known.contains(request.exercise)) return request.exercise;
    *error = QStringLiteral("W bazie wyników „%1” nie ma ćwiczenia %2.").arg(store.Path(), Quoted(request.exercise));
    if (!known.isEmpty()) *error += QStringLiteral(" Są: %1.").arg(all);
  } else if (known.size() == 1) {
    return known.front();
  } else if (known.isEmpty()) {
    *error = QStringLiteral("W bazie wyników „%1” nie ma jeszcze żadnego treningu.").arg(store.Path());
  } else {
    *error = QStringLiteral("Podaj ćwiczenie (--exercise NAZWA); w bazie wyników są: %1.").arg(all);
  }
  // Every way here has set `error`; the callers test only for the empty name.
  return QString();
}

// FindUser tries the exact name, then its folded form, and follows a merge, so the learner
// returned may carry another name than the one asked for.
std::optional<ResultsStore::User> Learner(ResultsStore& store, const QString& name, QString* error) {
  const auto user = store.FindUser(name);
  if (!user) *error = QStringLiteral("W bazie wyników „%1” nie ma ucznia %2.").arg(store.Path(), Quoted(name));
  return user;
}

// A missing learner is kWrongUse, as the request itself is incomplete; a learner or exercise the
// database lacks is kRefused.
Status Runs(ResultsStore& store, const Request& request, QString* csv, QString* error) {
  if (request.user.trimmed().isEmpty()) {
    *error = QStringLiteral("Eksport treningów jest eksportem jednego ucznia: podaj go (--user IMIĘ).");
    return kWrongUse;
  }
  const auto user = Learner(store, request.user, error);
  if (!user) return kRefused;
  const QString exercise = Exercise(store, request, error);
  if (exercise.isEmpty()) return kRefused;
  QList<RunRecord> runs;
  // The store gives finished runs in the order of their numbers, and the filter keeps that order.
  for (const auto& r : store.Runs(user->id, exercise)) {
    if (InPeriod(r.record.StartTime, request)) runs << r.record;
  }
  *csv = HistoryCsv(runs);
  return kDone;
}

Status Class(ResultsStore& store, const Request& request, QString* csv, QString* error) {
  std::optional<ResultsStore::User> only;
  // The lookup runs only for a non-empty name, so past this line an empty `only` means everyone,
  // not a learner who wasn't found.
  if (!request.user.isEmpty() && !(only = Learner(store, request.user, error))) return kRefused;
  const QString exercise = Exercise(store, request, error);
  if (exercise.isEmpty()) return kRefused;
  QString readError;
  QList<classquery::Row> rows = classquery::Rows(QSqlDatabase::database(store.ConnectionName(), false),
                                                 {exercise, request.from, request.to, QString()}, &readError);
  if (!readError.isEmpty()) {
    *error = QStringLiteral("Nie można odczytać bazy wyników „%1”: %2").arg(store.Path(), readError);
    return kRefused;
  }
  // In name order, as the class window opens.
  if (only) rows.removeIf([&](const classquery::Row& row) { return row.userId != only->id; });
  *csv = classquery::Csv(rows);
  return kDone;
}

// The analysis of the tasks of the exercise, as the window "Analiza zadań" exports it: every
// learner, or the one given.
Status Tasks(ResultsStore& store, const Request& request, QString* csv, QString* error) {
  std::optional<ResultsStore::User> only;
  if (!request.user.isEmpty() && !(only = Learner(store, request.user, error))) return kRefused;
  const QString exercise = Exercise(store, request, error);
  if (exercise.isEmpty()) return kRefused;
  taskanalysis::Filter filter{exercise, request.from, request.to, {}};
  // Unlike Class, which drops the other learners' rows after reading, the learner is part of the
  // filter here, because the figures are computed over the answers it selects.
  if (only) filter.userIds << only->id;
  QString readError;
  const auto analysis = taskanalysis::Compute(QSqlDatabase::database(store.ConnectionName(), false), filter, &readError);
  if (!analysis) {
    *error = QStringLiteral("Baza wyników „%1”: %2").arg(store.Path(), readError);
    return kRefused;
  }
  *csv = taskanalysis::Csv(*analysis);
  return kDone;
}

// One row of the export table: the name a request gives and the function that writes the text.
struct Kind {
  const char* name;
  std::function<Status(ResultsStore&, const Request&, QString*, QString*)> write;
};

const std::vector<Kind>& AllKinds() {
  static const std::vector<Kind> kinds = {{"runs", Runs}, {"class", Class}, {"tasks", Tasks}};
  return kinds;
}

}  // namespace

QStringList Kinds() {
  QStringList names;
  for (const Kind& k : AllKinds()) names << QString::fromLatin1(k.name);
  return names;
}

// The pattern settles the shape and fromString the calendar: "2024-2-3" fails the first,
// "2024-02-30" passes it but still gives an invalid date.
QDate ParseDay(const QString& text) {
  static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  return shape.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
}

Status Write(ResultsStore& store, const Request& request, QByteArray* csv, QString* error) {
  for (const Kind& k : AllKinds()) {
    if (request.kind != QLatin1String(k.name)) continue;
    QString text;
    const Status status = k.write(store, request, &text, error);
    // The mark is added here once for all kinds, so a writer must not put one in its text.
    if (status == kDone) *csv = kByteOrderMark + text.toUtf8();
    return status;
  }
  *error = QStringLiteral("Nieznany rodzaj eksportu %1; można: %2.").arg(Quoted(request.kind), Kinds().join(QStringLiteral(", ")));
  return kWrongUse;
}

Status Write(const QString& target, const Request& request, QByteArray* csv, QString* error) {
  const StoreTarget parsed = StoreTarget::Parse(target);
  // Opening a store creates a missing SQLite file, so a mistyped path has to be caught before
  // Open. An invalid target goes on to Open, which supplies the reason.
  if (parsed.Valid() && parsed.backend == StoreTarget::Backend::SQLite && !QFileInfo::exists(parsed.file)) {
    *error = QStringLiteral("Nie ma pliku bazy wyników „%1”.").arg(parsed.file);
    return kRefused;
  }
  ResultsStore store;
  if (!store.Open(parsed)) {
    *error = store.Error();
    return kRefused;
  }
  return Write(store, request, csv, error);
}

}  // namespace resultsexport
