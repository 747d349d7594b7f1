#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

class ResultsStore;

// `trening --export KIND`: the CSV that the window's "Eksportuj do CSV…" writes, for scripts,
// without a window. Each kind is one entry of Kinds(), so that another is added beside them.
namespace resultsexport {

struct Request {
  QString kind;      // "runs", "class" or "tasks"
  QString user;      // runs: whose; class: only that learner's line; tasks: only their answers (empty: everyone)
  QString exercise;  // empty: the database's one exercise
  QDate from, to;    // both days included; invalid: open
};

enum Status { kDone = 0, kRefused = 1, kWrongUse = 2 };

// The kinds, in the order the help names them.
QStringList Kinds();
// A day written as YYYY-MM-DD; invalid for anything else.
QDate ParseDay(const QString& text);
// The CSV of the request from an open store, as the window's file holds it (with its byte order
// mark); on a refusal, a Polish sentence in `error`.
Status Write(ResultsStore& store, const Request& request, QByteArray* csv, QString* error);
// The same from a database target: a file that does not exist is not made.
Status Write(const QString& target, const Request& request, QByteArray* csv, QString* error);

}  // namespace resultsexport
