#include "host/ResultsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/ResultsStoreRows.h"
#include "host/UserNames.h"
#include "platform/Clock.h"

#include <dlfcn.h>

namespace {

// One statement of a migration step. Most are the same on both back-ends, with the few words
// that differ written as {id}, {id64}, {real}, {nocase} and {now}; a statement only one of them
// needs names that one.
struct Statement {
  const char* sql;
  // Program: a step the program does itself (sql names it), between the statements around it.
  enum { Both, SqliteOnly, PostgresOnly, Program } only = Both;
};

// Step n takes a database from version n to n + 1. A released step never changes; a new version
// appends one.
const std::vector<std::vector<Statement>>& MigrationSteps() {
  static const std::vector<std::vector<Statement>> steps = {
      // 1: the first release.
      {{"CREATE COLLATION IF NOT EXISTS trening_nocase"
        " (provider = icu, locale = 'und-u-ks-level2', deterministic = false)",
        Statement::PostgresOnly},
       {"CREATE TABLE users ("
        " id {id},"
        " name TEXT NOT NULL UNIQUE {nocase},"
        " created TEXT NOT NULL DEFAULT ({now}))"},
       {"CREATE TABLE runs ("
        " id {id64},"
        " user_id INTEGER NOT NULL REFERENCES users(id),"
        " module TEXT NOT NULL,"
        " run_number INTEGER NOT NULL,"
        " start_time {real} NOT NULL, czas_pracy {real} NOT NULL, pause_time {real} NOT NULL,"
        " host_param1 INTEGER NOT NULL, host_param2 INTEGER NOT NULL,"
        " level_start INTEGER NOT NULL, level_stop INTEGER NOT NULL,"
        " correct INTEGER NOT NULL, incorrect INTEGER NOT NULL, total INTEGER NOT NULL,"
        " time_exp INTEGER NOT NULL, pauses INTEGER NOT NULL, reserved INTEGER NOT NULL,"
        " corrections INTEGER NOT NULL,"
        " score {real} NOT NULL, min_time {real} NOT NULL, max_time {real} NOT NULL, avg_time {real} NOT NULL,"
        " script TEXT NOT NULL, props TEXT NOT NULL,"
        " percent {real} NOT NULL, usr_break INTEGER NOT NULL,"
        " UNIQUE (user_id, module, run_number))"}},
      // 2: each user's current settings per module, so that a change made in the settings
      // window outlives the session; filled from each user's last run.
      {{"CREATE TABLE settings ("
        " user_id INTEGER NOT NULL REFERENCES users(id),"
        " module TEXT NOT NULL,"
        " props TEXT NOT NULL,"
        " PRIMARY KEY (user_id, module))"},
       {"INSERT INTO settings (user_id, module, props)"
        " SELECT r.user_id, r.module, r.props FROM runs r"
        " WHERE r.run_number = (SELECT MAX(run_number) FROM runs o"
        "                       WHERE o.user_id = r.user_id AND o.module = r.module)"}},
      // 3: the version in a table of its own on both back-ends; a run's number is taken when it
      // starts (finished = 0 until its record arrives), and every run carries a token of its own.
      {{"CREATE TABLE schema_version (version INTEGER NOT NULL)"},
       {"ALTER TABLE runs ADD COLUMN finished INTEGER NOT NULL DEFAULT 1"},
       {"ALTER TABLE runs ADD COLUMN token TEXT"},
       {"CREATE UNIQUE INDEX runs_token ON runs (token)"}},
      // 4: one rule for the same learner: a key of the name folded as the program folds it,
      // unique, so that the database itself refuses a second "Łucja" beside "łucja". Look-alike
      // names already kept stay two learners (the later ones under a key of their own) until a
      // teacher merges them. Groups, learners removed from the lists (their runs kept), a merged
      // learner's new place, and the teacher's password.
      {{"ALTER TABLE users ADD COLUMN name_key TEXT"},
       {"ALTER TABLE users ADD COLUMN group_name TEXT"},
       {"ALTER TABLE users ADD COLUMN removed INTEGER NOT NULL DEFAULT 0"},
       {"ALTER TABLE users ADD COLUMN merged_into INTEGER REFERENCES users(id)"},
       {"fill name keys", Statement::Program},
       {"CREATE UNIQUE INDEX users_folded_name ON users (name_key)"},
       {"CREATE TABLE teacher (id INTEGER PRIMARY KEY CHECK (id = 1), password_hash TEXT NOT NULL)"}},
      // 5: every answer of a run, for a learner's mistakes and the analysis of the tasks. A task
      // is known by the key of its material line (the bits of the unsigned key, stored signed);
      // its texts are kept once, as first seen, and each answer keeps where the material had it.
      {{"CREATE TABLE tasks ("
        " task_key BIGINT NOT NULL PRIMARY KEY,"
        " task_text TEXT NOT NULL, words TEXT NOT NULL, right_word TEXT NOT NULL)"},
       {"CREATE TABLE answers ("
        " run_id BIGINT NOT NULL REFERENCES runs(id),"
        " number INTEGER NOT NULL,"
        " part INTEGER NOT NULL, level INTEGER NOT NULL, place INTEGER NOT NULL,"
        " task_key BIGINT NOT NULL REFERENCES tasks(task_key),"
        " level_shown INTEGER NOT NULL,"
        " first_word TEXT NOT NULL, final_word TEXT NOT NULL,"
        " first_right INTEGER NOT NULL, is_correct INTEGER NOT NULL,"
        " corrections INTEGER NOT NULL, timed_out INTEGER NOT NULL, answer_ms INTEGER NOT NULL,"
        " pause_count INTEGER NOT NULL, task_pause_time {real} NOT NULL, answer_time {real} NOT NULL,"
        " PRIMARY KEY (run_id, number))"},
       {"CREATE INDEX answers_task ON answers (task_key)"},
       // The task analysis reads its figures from these in their order, without a sort: each
       // task's answers by time (its counts and its median), each level's by time, and the wrong
       // first words of each task. Every one ends in run_id, so that a filter of runs is checked
       // on the index alone.
       {"CREATE INDEX answers_task_time ON answers (part, level, place, task_key, answer_ms, first_right, run_id)"},
       {"CREATE INDEX answers_level_time ON answers (part, level, answer_ms, run_id)"},
       {"CREATE INDEX answers_wrong ON answers (part, level, place, task_key, first_word, run_id) WHERE first_right = 0"}},
  };
  return steps;
}

// The order is shared with RecordValues and ReadRecord, so a column added or moved here must
// change in both, and in kRecordFields. StoreRun also splits this text at ", ", so the separator
// must stay a comma and one space.
const char* const kRunColumns =
    "start_time, czas_pracy, pause_time, host_param1, host_param2, level_start, level_stop, correct,"
    " incorrect, total, time_exp, pauses, reserved, corrections, score, min_time, max_time, avg_time,"
    " script, props, percent, usr_break";
// The number of names in kRunColumns and of values from RecordValues.
constexpr int kRecordFields = 22;

// An empty text is stored as '' (the columns are NOT NULL), never as NULL.
QString NotNull(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// For 3 this gives "?, ?, ?"; the values themselves are always bound separately.
QString Placeholders(int n) {
  QStringList marks;
  for (int i = 0; i < n; ++i) marks << QStringLiteral("?");
  return marks.join(QStringLiteral(", "));
}

using storerows::Exec;

QVariantList RecordValues(const RunRecord& r) {
  // In the order of kRunColumns. Floats are widened to double, and the flag is stored as 0 or 1.
  return {QVariant(r.StartTime), QVariant(r.CzasPracy), QVariant(r.PauseTime),
                            QVariant(r.HostParam1), QVariant(r.HostParam2), QVariant(r.LevelStart),
                            QVariant(r.LevelStop), QVariant(r.Correct), QVariant(r.Incorrect), QVariant(r.Total),
                            QVariant(r.TimeExp), QVariant(r.Pauses), QVariant(r.Reserved),
                            QVariant(r.Corrections), QVariant(static_cast<double>(r.Score)),
                            QVariant(static_cast<double>(r.MinTime)), QVariant(static_cast<double>(r.MaxTime)),
                            QVariant(static_cast<double>(r.AvgTime)), QVariant(NotNull(r.Script)), QVariant(NotNull(r.Props)),
                            QVariant(r.Percent), QVariant(r.UsrBreak ? 1 : 0)};
}

// The record from the columns of kRunColumns, starting at `at`.
RunRecord ReadRecord(const QSqlQuery& q, int at) {
  // Each read moves `at` on by one, so these lines must keep the order of kRunColumns; swapping
  // two of them would silently swap the fields.
  RunRecord r;
  r.StartTime = q.value(at++).toDouble();
  r.CzasPracy = q.value(at++).toDouble();
  r.PauseTime = q.value(at++).toDouble();
  r.HostParam1 = q.value(at++).toInt();
  r.HostParam2 = q.value(at++).toInt();
  r.LevelStart = q.value(at++).toInt();
  r.LevelStop = q.value(at++).toInt();
  r.Correct = q.value(at++).toInt();
  r.Incorrect = q.value(at++).toInt();
  r.Total = q.value(at++).toInt();
  r.TimeExp = q.value(at++).toInt();
  r.Pauses = q.value(at++).toInt();
  r.Reserved = q.value(at++).toInt();
  r.Corrections = q.value(at++).toInt();
  // Stored as an 8-byte number on both back-ends, a float comes back exactly as it was.
  r.Score = q.value(at++).toFloat();
  r.MinTime = q.value(at++).toFloat();
  r.MaxTime = q.value(at++).toFloat();
  r.AvgTime = q.value(at++).toFloat();
  r.Script = q.value(at++).toString();
  r.Props = q.value(at++).toString();
  r.Percent = q.value(at++).toDouble();
  r.UsrBreak = q.value(at++).toInt() != 0;
  return r;
}

// A complete row of runs: finished or only started.
bool InsertRun(QSqlQuery& q, int userId, const QString& module, int runNumber, const RunRecord& record,
               bool finished, const QString& token) {
  // Three values here, 22 from the record and two after it make the 27 marks of kRecordFields + 5.
  QVariantList values{userId, module, runNumber};
  // No token becomes NULL rather than an empty text: the unique index allows many NULLs, but a
  // second empty text would be refused.
  values << RecordValues(record) << (finished ? 1 : 0)
         << (token.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(token));
  return Exec(q,
              QStringLiteral("INSERT INTO runs (user_id, module, run_number, %1, finished, token) VALUES (%2)")
                  .arg(QLatin1String(kRunColumns), Placeholders(kRecordFields + 5)),
              values);
}

// A task's key is kept as the bits of the unsigned key, read as signed.
qint64 StoredKey(std::uint64_t key) { return static_cast<qint64>(key); }
QString JoinedWords(const TaskAnswer& a) { return a.words.join(u'\n'); }

// The columns of an answer beside its run's id.
const char* const kAnswerColumns =
    "number, part, level, place, task_key, level_shown, first_word, final_word, first_right, is_correct,"
    " corrections, timed_out, answer_ms, pause_count, task_pause_time, answer_time";
constexpr int kAnswerFields = 16;

QVariantList AnswerValues(const TaskAnswer& a) {
  return {a.number, a.part, a.level, a.place, StoredKey(a.taskKey), a.levelShown, NotNull(a.firstWord),
          NotNull(a.finalWord), a.firstRight ? 1 : 0, a.isCorrect ? 1 : 0, a.correctionsUsed, a.timedOut ? 1 : 0,
          a.answerMs, a.pauseCount, a.taskPauseTime, a.answerTime};
}

// The run's answers, each task's texts added when the database does not know it yet: two
// statements prepared once and run for each answer, in the caller's transaction. On failure
// `error` gets the statement's error.
bool InsertAnswers(const QSqlDatabase& db, qint64 runId, const QList<TaskAnswer>& answers, QSqlError* error) {
  if (answers.isEmpty()) return true;
  QSqlQuery task(db);
  QSqlQuery answer(db);
  if (!task.prepare(QStringLiteral("INSERT INTO tasks (task_key, task_text, words, right_word) VALUES (?, ?, ?, ?)"
                                   " ON CONFLICT (task_key) DO NOTHING"))) {
    *error = task.lastError();
    return false;
  }
  if (!answer.prepare(QStringLiteral("INSERT INTO answers (run_id, %1) VALUES (?, %2)")
                          .arg(QLatin1String(kAnswerColumns), Placeholders(kAnswerFields)))) {
    *error = answer.lastError();
    return false;
  }
  for (const TaskAnswer& a : answers) {
    const QVariantList taskValues{StoredKey(a.taskKey), NotNull(a.text), NotNull(JoinedWords(a)), NotNull(a.rightWord)};
    for (int i = 0; i < taskValues.size(); ++i) task.bindValue(i, taskValues[i]);
    if (!task.exec()) {
      *error = task.lastError();
      return false;
    }
    const QVariantList values = QVariantList{runId} + AnswerValues(a);
    for (int i = 0; i < values.size(); ++i) answer.bindValue(i, values[i]);
    if (!answer.exec()) {
      *error = answer.lastError();
      return false;
    }
  }
  return true;
}

// The answers as the server's statement reads them (jsonb_to_recordset): keys as decimal text,
// since a JSON number keeps only 53 bits.
QString AnswersJson(const QList<TaskAnswer>& answers) {
  QJsonArray rows;
  const QStringList columns = QString::fromLatin1(kAnswerColumns).split(QStringLiteral(", "));
  for (const TaskAnswer& a : answers) {
    const QVariantList values = AnswerValues(a);
    QJsonObject row;
    for (int i = 0; i < kAnswerFields; ++i) row[columns[i].trimmed()] = QJsonValue::fromVariant(values[i]);
    row[QStringLiteral("task_key")] = QString::number(StoredKey(a.taskKey));
    row[QStringLiteral("task_text")] = NotNull(a.text);
    row[QStringLiteral("words")] = NotNull(JoinedWords(a));
    row[QStringLiteral("right_word")] = NotNull(a.rightWord);
    rows.append(row);
  }
  return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

// One above the highest number, or 1 for the first run: numbers 1, 2 and 5 give 6. Unfinished runs
// count too, since their numbers are taken. Nothing is reserved by this, so a caller that inserts
// the number must hold the transaction or row lock that keeps others from reading the same one.
bool NextNumber(QSqlQuery& q, int userId, const QString& module, int* number) {
  if (!Exec(q, QStringLiteral("SELECT COALESCE(MAX(run_number), 0) + 1 FROM runs WHERE user_id = ? AND module = ?"),
            {userId, module}) ||
      !q.next()) {
    return false;
  }
  *number = q.value(0).toInt();
  q.finish();
  return true;
}

// The server's save and reservation, each one statement prepared once per connection, so that
// either costs one round trip and is its own transaction. Values are bound; the casts give the
// server the types it cannot infer from a SELECT list.
const char* const kRecordTypes[kRecordFields] = {
    "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION", "INTEGER", "INTEGER", "INTEGER", "INTEGER",
    "INTEGER",          "INTEGER",          "INTEGER",          "INTEGER", "INTEGER", "INTEGER", "INTEGER",
    "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION", "TEXT", "TEXT",
    "DOUBLE PRECISION", "INTEGER"};

QStringList RecordColumns() { return QString::fromLatin1(kRunColumns).split(QStringLiteral(", ")); }

QString RecordMarks() {
  QStringList marks;
  for (int i = 0; i < kRecordFields; ++i) marks << QStringLiteral("CAST(:v%1 AS %2)").arg(i).arg(QLatin1String(kRecordTypes[i]));
  return marks.join(QStringLiteral(", "));
}

void BindRecord(QSqlQuery& q, const RunRecord& record) {
  const QVariantList values = RecordValues(record);
  for (int i = 0; i < kRecordFields; ++i) q.bindValue(QStringLiteral(":v%1").arg(i), values[i]);
}

// The fields of AnswersJson's rows, for jsonb_to_recordset.
const char* const kAnswerRowType =
    "number INTEGER, part INTEGER, level INTEGER, place INTEGER, task_key BIGINT, level_shown INTEGER,"
    " first_word TEXT, final_word TEXT, first_right INTEGER, is_correct INTEGER, corrections INTEGER,"
    " timed_out INTEGER, answer_ms INTEGER, pause_count INTEGER, task_pause_time DOUBLE PRECISION,"
    " answer_time DOUBLE PRECISION, task_text TEXT, words TEXT, right_word TEXT";

// The learner the run is of: one merged into another goes on as that one. The row is locked, so
// that a merge landing meanwhile is seen.
const char* const kLearner =
    "learner AS (SELECT COALESCE(merged_into, id) AS id FROM users WHERE id = CAST(:user AS INTEGER) FOR UPDATE)";

// The next number of the user's runs of the module, taken by an insert of its own: two programs
// that take the same number at once meet on the unique key, and the later one tries again.
QString ServerReserveSql() {
  return QStringLiteral(
             "WITH %1"
             " INSERT INTO runs (user_id, module, run_number, %2, finished, token)"
             " SELECT (SELECT id FROM learner), CAST(:module AS TEXT), COALESCE(MAX(run_number), 0) + 1, %3, 0,"
             " CAST(:token AS TEXT)"
             " FROM runs WHERE user_id = (SELECT id FROM learner) AND module = :module"
             " RETURNING run_number")
      .arg(QLatin1String(kLearner), QLatin1String(kRunColumns), RecordMarks());
}

// The started row completed, or without one the run inserted under the next number; the settings
// written only where the run was; a token finished before only gives its number back.
QString ServerStoreSql() {
  QStringList assignments;
  const QStringList columns = RecordColumns();
  for (int i = 0; i < kRecordFields; ++i) {
    assignments << QStringLiteral("%1 = CAST(:v%2 AS %3)").arg(columns[i]).arg(i).arg(QLatin1String(kRecordTypes[i]));
  }
  return QStringLiteral(
             "WITH %4,"
             " completed AS ("
             "  UPDATE runs SET %1, finished = 1 WHERE token = :token AND finished = 0 RETURNING id, run_number),"
             " added AS ("
             "  INSERT INTO runs (user_id, module, run_number, %2, finished, token)"
             "  SELECT (SELECT id FROM learner), CAST(:module AS TEXT), COALESCE(MAX(run_number), 0) + 1, %3, 1,"
             "  CAST(:token AS TEXT)"
             "  FROM runs WHERE user_id = (SELECT id FROM learner) AND module = :module"
             "  HAVING NOT EXISTS (SELECT 1 FROM runs WHERE token = :token)"
             "  RETURNING id, run_number),"
             " stored AS (SELECT id, run_number FROM completed UNION ALL SELECT id, run_number FROM added),"
             " kept AS ("
             "  INSERT INTO settings (user_id, module, props)"
             "  SELECT (SELECT id FROM learner), CAST(:module AS TEXT), CAST(:props AS TEXT) FROM stored"
             "  ON CONFLICT (user_id, module) DO UPDATE SET props = excluded.props),"
             // The answers only with a run stored now: a token stored before has its own already.
             " given AS ("
             "  SELECT * FROM jsonb_to_recordset(CAST(:answers AS JSONB)) AS a(%5)"
             "  WHERE EXISTS (SELECT 1 FROM stored)),"
             // In the order of their keys, so that two saves meeting the same new tasks wait for
             // each other rather than deadlock.
             " known AS ("
             "  INSERT INTO tasks (task_key, task_text, words, right_word)"
             "  SELECT task_key, task_text, words, right_word FROM given ORDER BY task_key"
             "  ON CONFLICT (task_key) DO NOTHING),"
             " answered AS ("
             "  INSERT INTO answers (run_id, %6) SELECT (SELECT id FROM stored), %6 FROM given)"
             " SELECT run_number FROM stored"
             " UNION ALL SELECT run_number FROM runs WHERE token = :token AND NOT EXISTS (SELECT 1 FROM stored)")
      .arg(assignments.join(QStringLiteral(", ")), QLatin1String(kRunColumns), RecordMarks(), QLatin1String(kLearner),
           QLatin1String(kAnswerRowType), QLatin1String(kAnswerColumns));
}

// What another program doing the same at the same moment brings about, and the statement (its
// own transaction, rolled back whole) may simply be run again: a unique key met by another
// program's run of the same number, or a deadlock with a teacher's merge of the same learner.
bool TryAgain(const QSqlError& error) {
  const QString state = error.nativeErrorCode();
  return state == QLatin1String("23505") || state == QLatin1String("40P01") || state == QLatin1String("40001");
}
constexpr int kNumberTries = 8;

}  // namespace

// Qt keeps connections in a registry for the whole process, so each store needs a name of its own;
// the atomic counter keeps names distinct even when stores are created on several threads.
ResultsStore::ResultsStore() {
  static std::atomic<int> counter{0};
  connection_ = QStringLiteral("trening-results-%1").arg(counter++);
}

ResultsStore::~ResultsStore() { Close(); }

void ResultsStore::Close() {
  ForgetStatements();
  if (QSqlDatabase::contains(connection_)) {
    {
      QSqlDatabase db = QSqlDatabase::database(connection_, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
  }
  open_ = false;
}

void ResultsStore::Refuse(const StoreTarget& target, StoreFault fault, const QString& error) {
  Close();
  target_ = target;
  fault_ = fault;
  error_ = error;
  readOnly_ = false;
}

// The false keeps Qt from opening a closed connection by itself. That is left to Reconnect, which
// also restores the session settings.
QSqlDatabase ResultsStore::Db() const { return QSqlDatabase::database(connection_, false); }

namespace {

// libpq's PQsocket, from the libpq that Qt's PostgreSQL driver loaded; null where none is
// loaded. Looked up at run time so that the program never loads libpq itself.
using PqSocketFn = int (*)(const void* connection);
PqSocketFn PqSocket() {
  // Kept once found: the reference the lookup takes keeps libpq loaded.
  static std::atomic<PqSocketFn> found = nullptr;
  if (found.load() == nullptr) {
    if (void* libpq = ::dlopen("libpq.so.5", RTLD_NOLOAD | RTLD_LAZY)) {
      found.store(reinterpret_cast<PqSocketFn>(::dlsym(libpq, "PQsocket")));
    }
  }
  return found.load();
}

}  // namespace

int ResultsStore::Socket() const {
  if (!open_ || IsSqlite()) return -1;
  const PqSocketFn socket = PqSocket();
  if (socket == nullptr) return -1;
  const QVariant handle = Db().driver()->handle();
  // Qt's driver names libpq's connection by its struct.
  if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0) return -1;
  const void* connection = *static_cast<const void* const*>(handle.constData());
  return connection != nullptr ? socket(connection) : -1;
}

bool ResultsStore::Fail(StoreFault fault, const QString& detail, const QString& what) {
  fault_ = fault;
  error_ = QStringLiteral("Baza wyników „%1”: %2.")
               .arg(target_.Text(), what.isEmpty() ? FaultSentence(fault, target_) : what);
  if (!detail.trimmed().isEmpty()) error_ += QStringLiteral("\nSzczegóły: %1").arg(detail.trimmed());
  return false;
}

bool ResultsStore::Failed(const QSqlError& error) {
  fault_ = ClassifyError(target_.backend, error);
  if (fault_ == StoreFault::Other && !IsSqlite() && open_) {
    // Qt's driver may fail on a lost connection without a word: ask the server once.
    QSqlQuery probe(Db());
    if (!probe.exec(QStringLiteral("SELECT 1"))) fault_ = StoreFault::Unreachable;
  }
  error_ = QStringLiteral("Baza wyników „%1”: %2.").arg(target_.Text(), FaultSentence(fault_, target_));
  if (!error.text().trimmed().isEmpty()) error_ += QStringLiteral("\nSzczegóły: %1").arg(error.text().trimmed());
  return false;
}

// Plain text replacement of the marks in a migration statement. SQLite's INTEGER PRIMARY KEY is 64
// bits wide anyway, so both id marks become the same there. Both forms of {now} give UTC in one
// text layout, so `created` reads alike on either back-end.
QString ResultsStore::Dialect(const char* sql) const {
  QString text = QString::fromUtf8(sql);
  const bool lite = IsSqlite();
  text.replace(QLatin1String("{id64}"), lite ? QLatin1String("INTEGER PRIMARY KEY")
                                             : QLatin1String("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
  text.replace(QLatin1String("{id}"), lite ? QLatin1String("INTEGER PRIMARY KEY")
                                           : QLatin1String("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
  text.replace(QLatin1String("{real}"), lite ? QLatin1String("REAL") : QLatin1String("DOUBLE PRECISION"));
  text.replace(QLatin1String("{nocase}"), lite ? QLatin1String("COLLATE NOCASE") : QLatin1String("COLLATE trening_nocase"));
  text.replace(QLatin1String("{now}"), lite ? QLatin1String("datetime('now')")
                                            : QLatin1String("to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS')"));
  return text;
}

bool ResultsStore::Open(const QString& target) { return Open(StoreTarget::Parse(target)); }

bool ResultsStore::Open(const StoreTarget& target) {
  Close();
  target_ = target;
  error_.clear();
  fault_ = StoreFault::None;
  readOnly_ = false;
  damaged_ = false;
  damage_.clear();
  if (!target_.Valid()) return Fail(StoreFault::Other, QString(), target_.error);
  const QString driver = IsSqlite() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
  if (!QSqlDatabase::isDriverAvailable(driver)) {
    return Fail(StoreFault::Other, QString(),
                IsSqlite() ? QStringLiteral("brak sterownika SQLite dla Qt (pakiet libqt6sql6-sqlite)")
                           : QStringLiteral("brak sterownika PostgreSQL dla Qt (pakiet libqt6sql6-psql)"));
  }
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connection_);
    ok = Connect(db) && Prepare(db);
  }
  if (!ok) {
    Close();
    return false;
  }
  open_ = true;
  // Open for reading: the reason stays at hand for whoever shows where results go.
  if (readOnly_) Fail(StoreFault::ReadOnly, QString());
  return true;
}

bool ResultsStore::Connect(QSqlDatabase& db) {
  if (IsSqlite()) {
    const QFileInfo info(target_.file);
    if (info.exists() && !info.isFile()) return Fail(StoreFault::Other, QString(), QStringLiteral("to nie jest plik"));
    const QFileInfo folder(info.absolutePath());
    // A file SQLite may not write, or whose folder takes no journal beside it, is only read:
    // then nothing, not even a journal, is ever written.
    if (info.exists()) {
      readOnly_ = !info.isWritable() || !folder.isWritable();
    } else if (folder.isDir() && !folder.isWritable()) {
      return Fail(StoreFault::ReadOnly, QString(),
                  QStringLiteral("w folderze bazy nie można zapisywać, więc nie można w nim założyć bazy"));
    }
    db.setDatabaseName(target_.file);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(lockWaitMs_);
    if (readOnly_) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open()) {
      Failed(db.lastError());
      return Fail(fault_ == StoreFault::Other ? StoreFault::Unreachable : fault_, db.lastError().text());
    }
    return true;
  }
  if (!target_.host.isEmpty()) db.setHostName(target_.host);
  if (target_.port >= 0) db.setPort(target_.port);
  db.setDatabaseName(target_.database);
  db.setUserName(target_.user);
  // Empty: libpq takes PGPASSWORD or its password file itself.
  db.setPassword(target_.password);
  // A server or a network that stops answering is noticed: the connection gives up after its
  // timeout, and the system probes an idle or unanswered connection and drops it.
  QStringList options = target_.options.split(u';', Qt::SkipEmptyParts);
  options << QStringLiteral("connect_timeout=%1").arg(target_.ConnectTimeout())
          << QStringLiteral("keepalives=1") << QStringLiteral("keepalives_idle=5")
          << QStringLiteral("keepalives_interval=2") << QStringLiteral("keepalives_count=3")
          << QStringLiteral("tcp_user_timeout=%1").arg(kStatementWaitMs);
  db.setConnectOptions(options.join(u';'));
  if (!db.open()) {
    Failed(db.lastError());
    return Fail(fault_ == StoreFault::Other ? StoreFault::Unreachable : fault_, db.lastError().text());
  }
  QSqlQuery q(db);
  if (!SetUpSession(q)) {
    Failed(q.lastError());
    return Fail(fault_, q.lastError().text());
  }
  return true;
}

bool ResultsStore::SetUpSession(QSqlQuery& q) {
  // Whole milliseconds of our own, not outside input. A statement never outlasts the lock wait
  // by much, so that the server ends what a program gave up on.
  return q.exec(QStringLiteral("SET lock_timeout = %1").arg(lockWaitMs_)) &&
         q.exec(QStringLiteral("SET statement_timeout = %1").arg(lockWaitMs_ + kStatementWaitMs)) &&
         q.exec(QStringLiteral("SET client_min_messages = warning"));
}

std::optional<ResultsStore::Survey> ResultsStore::Look(QSqlQuery& q, bool inTransaction) {
  // SQLite: one read transaction for all of it, so that a migration another program commits
  // meanwhile is seen whole or not at all.
  // The transaction on a query of its own: `q` keeps the error of what failed.
  const bool own = IsSqlite() && !inTransaction;
  QSqlQuery control(Db());
  if (own && !control.exec(QStringLiteral("BEGIN"))) {
    q = std::move(control);
    return std::nullopt;
  }
  std::optional<Survey> survey = LookInside(q);
  if (own) {
    q.finish();
    control.exec(survey ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
  }
  return survey;
}

std::optional<ResultsStore::Survey> ResultsStore::LookInside(QSqlQuery& q) {
  Survey survey;
  if (!q.exec(IsSqlite() ? QStringLiteral("SELECT COUNT(*), group_concat(CASE WHEN type = 'table' THEN name END, ',')"
                                          " FROM sqlite_master")
                         : QStringLiteral("SELECT COUNT(*), string_agg(CASE WHEN relkind IN ('r', 'p') THEN relname END, ',')"
                                          " FROM pg_class WHERE relnamespace = to_regnamespace(current_schema())"
                                          " AND relkind IN ('r', 'p', 'v', 'm', 'f')")) ||
      !q.next()) {
    return std::nullopt;
  }
  survey.objects = q.value(0).toInt();
  survey.tables = q.value(1).toString().split(u',', Qt::SkipEmptyParts);
  q.finish();
  qint64 pages = 0, size = 0;
  if (IsSqlite()) {
    // The file's length taken while the read holds the file: no writer changes it meanwhile, and
    // a journal left by a program that died was rolled back.
    if (!q.exec(QStringLiteral("PRAGMA page_count")) || !q.next()) return std::nullopt;
    size = QFileInfo(target_.file).size();
    pages = q.value(0).toLongLong();
    q.finish();
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) return std::nullopt;
    survey.version = q.value(0).toInt();
    q.finish();
  }
  // Every version of ours sets the header's number too; the table holds it where it alone does.
  if (survey.version == 0 && survey.tables.contains(QStringLiteral("schema_version"))) {
    if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version")) || !q.next()) return std::nullopt;
    survey.version = q.value(0).toInt();
    q.finish();
  }
  // SQLite reads a short last page as zeros, and a check of the pages may pass over them; the
  // file's length tells: whole pages of a size SQLite may have (a power of two from 512 B to
  // 64 KiB), as many as the header counts. Pages may wait in a write-ahead log beside the file.
  if (IsSqlite() && (pages > 0 || size > 0)) {
    const qint64 pageSize = pages > 0 ? size / pages : 0;
    const bool whole = pages > 0 && size % pages == 0 && pageSize >= 512 && pageSize <= 65536 &&
                       (pageSize & (pageSize - 1)) == 0;
    if (!whole && !QFileInfo::exists(target_.file + QStringLiteral("-wal"))) {
      survey.damage = QStringLiteral("długość pliku (%1 B) nie zgadza się z jego nagłówkiem (%2 stron)").arg(size).arg(pages);
      return survey;
    }
  }
  // The tables each version has: a database of its version without one of them was damaged by
  // hand or by another program, and is not ours to write.
  QStringList missing;
  for (const auto& [since, table] : {std::pair{1, "users"}, {1, "runs"}, {2, "settings"}, {3, "schema_version"},
                                     {4, "teacher"}, {5, "tasks"}, {5, "answers"}}) {
    if (survey.version >= since && survey.version <= kSchemaVersion && !survey.tables.contains(QLatin1String(table))) {
      missing << QString::fromLatin1(table);
    }
  }
  if (!missing.isEmpty()) {
    survey.damage =
        QStringLiteral("w bazie w wersji %1 brakuje tabel: %2").arg(survey.version).arg(missing.join(QStringLiteral(", ")));
  }
  return survey;
}

ResultsStore::Check ResultsStore::CheckIntegrity() {
  if (!open_) return Check::NotDone;
  QSqlQuery q(Db());
  const std::optional<Survey> survey = Look(q);
  bool ok = survey.has_value();
  QString damage = ok ? survey->damage : QString();
  if (ok && damage.isEmpty() && IsSqlite()) {
    // Every page, every index against its table: the pass that opening leaves out.
    ok = q.exec(QStringLiteral("PRAGMA integrity_check(20)"));
    QStringList problems;
    while (ok && q.next()) problems << q.value(0).toString();
    q.finish();
    if (ok && problems != QStringList{QStringLiteral("ok")}) damage = problems.join(QStringLiteral("; "));
  }
  if (!damage.isEmpty()) {
    MarkDamaged(damage);
    return Check::Damaged;
  }
  if (!ok) {
    // Busy or gone is no damage; a file the check cannot even read is.
    const QSqlError error = q.lastError();
    Failed(error);
    if (fault_ != StoreFault::Damaged) return Check::NotDone;
    MarkDamaged(error.text());
    return Check::Damaged;
  }
  return Check::Sound;
}

void ResultsStore::MarkDamaged(const QString& detail) {
  damaged_ = true;
  damage_ = detail;
  Fail(StoreFault::Damaged, detail);
}

bool ResultsStore::Prepare(QSqlDatabase& db) {
  QSqlQuery q(db);
  auto failed = [&](StoreFault otherwise) {
    const StoreFault cause = ClassifyError(target_.backend, q.lastError());
    return Fail(cause == StoreFault::Other ? otherwise : cause, q.lastError().text());
  };
  // What opening needs, not a pass over the whole file: that runs in the background once a day.
  // A file that is not a database fails here before anything is written to it; a lock held by
  // another program is waited out, then reported as what it is.
  const std::optional<Survey> survey = Look(q);
  if (!survey) return failed(StoreFault::Damaged);
  if (survey->version > kSchemaVersion) {
    return Fail(StoreFault::Newer, QString(),
                QStringLiteral("zapisana przez nowszą wersję programu (wersja %1)").arg(survey->version));
  }
  if (!survey->damage.isEmpty()) return Fail(StoreFault::Damaged, survey->damage);
  const int version = survey->version;
  // Tables without a version may be another program's migration landing between the two reads
  // above: where the file can be written, the migration's own exclusive check decides.
  if (version == 0 && survey->objects != 0 && readOnly_) return Fail(StoreFault::Foreign, QString());
  if (IsSqlite() && !q.exec(QStringLiteral("PRAGMA foreign_keys = ON"))) return failed(StoreFault::Other);
  if (version < kSchemaVersion) {
    if (readOnly_) {
      return Fail(StoreFault::ReadOnly, QString(),
                  QStringLiteral("plik bazy jest tylko do odczytu, a trzeba go uaktualnić do wersji %1").arg(kSchemaVersion));
    }
    if (!Migrate(q)) return false;
  }
  if (!IsSqlite()) {
    // A role that may only read, or a server that only reads (a standby).
    if (!q.exec(QStringLiteral("SELECT current_setting('transaction_read_only') = 'on'"
                               " OR NOT has_table_privilege('runs', 'INSERT, UPDATE')"
                               " OR NOT has_table_privilege('users', 'INSERT')"
                               " OR NOT has_table_privilege('settings', 'INSERT, UPDATE')")) ||
        !q.next()) {
      return failed(StoreFault::Other);
    }
    readOnly_ = q.value(0).toBool();
    q.finish();
  }
  return true;
}

bool ResultsStore::Migrate(QSqlQuery& q) {
  auto failed = [&](const QString& what) {
    const QSqlError error = q.lastError();
    Rollback(q);
    const StoreFault cause = ClassifyError(target_.backend, error);
    return Fail(cause, error.text(), cause == StoreFault::Other || cause == StoreFault::ReadOnly ? what : QString());
  };
  // One exclusive transaction for every step; the version is read again inside it, so that of
  // several programs opening a new database at once one migrates and the others find it done.
  const bool began = IsSqlite() ? q.exec(QStringLiteral("BEGIN EXCLUSIVE"))
                                : q.exec(QStringLiteral("BEGIN")) &&
                                      q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(74617261)"));
  if (!began) return failed(QStringLiteral("nie można zacząć zmiany bazy"));
  q.finish();
  const std::optional<Survey> survey = Look(q, true);
  if (!survey) return failed(QStringLiteral("nie można odczytać wersji bazy"));
  const int version = survey->version;
  if (version >= kSchemaVersion) {
    Rollback(q);
    return true;
  }
  if (version == 0 && survey->objects != 0) {
    Rollback(q);
    return Fail(StoreFault::Foreign, QString());
  }
  for (int v = version; v < kSchemaVersion; ++v) {
    for (const Statement& s : MigrationSteps()[static_cast<size_t>(v)]) {
      if ((s.only == Statement::SqliteOnly && !IsSqlite()) || (s.only == Statement::PostgresOnly && IsSqlite())) continue;
      if (s.only == Statement::Program) {
        if (!FillNameKeys(q)) return failed(QStringLiteral("nie można uaktualnić bazy do wersji %1").arg(v + 1));
        continue;
      }
      if (!q.exec(Dialect(s.sql))) return failed(QStringLiteral("nie można uaktualnić bazy do wersji %1").arg(v + 1));
    }
  }
  const QString writeFailed = QStringLiteral("nie można zapisać wersji bazy");
  if (!q.exec(QStringLiteral("DELETE FROM schema_version"))) return failed(writeFailed);
  if (!Exec(q, QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"), {kSchemaVersion})) {
    return failed(writeFailed);
  }
  // The header's version too, so that an older program refuses the file as newer.
  if (IsSqlite() && !q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion))) return failed(writeFailed);
  return Commit(q);
}

bool ResultsStore::RefuseWrite() {
  // The reason a check gave stays as it was.
  if (damaged_) return false;
  return Fail(StoreFault::ReadOnly, QString());
}

// IMMEDIATE takes SQLite's write lock at once, so no other program can write between reading the
// next run number and inserting it. PostgreSQL's BEGIN locks nothing, which is why callers there
// lock the user's row.
bool ResultsStore::Begin(QSqlQuery& q) {
  if (!Reconnect()) return false;
  if (!q.exec(IsSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"))) return Failed(q.lastError());
  return true;
}

// A COMMIT refused by a busy SQLite leaves the transaction open, so it is rolled back here. Failed
// reads the error first, before Rollback replaces it.
bool ResultsStore::Commit(QSqlQuery& q) {
  q.finish();
  if (q.exec(QStringLiteral("COMMIT"))) return true;
  Failed(q.lastError());
  Rollback(q);
  return false;
}

// The result is ignored, since callers reach this on their way out. It overwrites the last error
// of q.
void ResultsStore::Rollback(QSqlQuery& q) {
  q.finish();
  q.exec(QStringLiteral("ROLLBACK"));
}

bool ResultsStore::Reconnect() {
  if (IsSqlite() || fault_ != StoreFault::Unreachable || !open_) return true;
  if (cancel_ != nullptr && cancel_->load()) return false;
  ForgetStatements();
  QSqlDatabase db = Db();
  db.close();
  if (!db.open()) {
    reconnectFailed_ = true;
    Failed(db.lastError());
    if (fault_ == StoreFault::Other) Fail(StoreFault::Unreachable, db.lastError().text());
    return false;
  }
  QSqlQuery q(db);
  SetUpSession(q);
  fault_ = StoreFault::None;
  return true;
}

bool ResultsStore::Ping() {
  return open_ && Twice([&] {
    if (!Reconnect()) return false;
    QSqlQuery q(Db());
    return q.exec(QStringLiteral("SELECT 1")) || Failed(q.lastError());
  });
}

QList<ResultsStore::User> ResultsStore::Users() {
  // A server connection lost on the way is opened again first.
  if (open_) Reconnect();
  return Learners(QString());
}

std::optional<ResultsStore::User> ResultsStore::SelectUser(QSqlQuery& q, const QString& name) {
  // The exact name first: look-alikes kept from before the key was unique are reached so.
  for (const char* column : {"name", "name_key"}) {
    const QString value = QLatin1String(column) == QLatin1String("name") ? name : usernames::Folded(name);
    if (!Exec(q, QStringLiteral("SELECT %1 FROM users WHERE %2 = ?").arg(QLatin1String(storerows::kUserColumns), QLatin1String(column)),
              {value})) {
      Failed(q.lastError());
      return std::nullopt;
    }
    if (!q.next()) continue;
    const QVariant mergedInto = q.value(storerows::kMergedIntoColumn);
    User user = storerows::ReadUser(q);
    q.finish();
    if (mergedInto.isNull()) return user;
    // A learner merged into another one goes on as that one.
    if (!Exec(q, QStringLiteral("SELECT %1 FROM users WHERE id = ?").arg(QLatin1String(storerows::kUserColumns)),
              {mergedInto}) ||
        !q.next()) {
      Failed(q.lastError());
      return std::nullopt;
    }
    user = storerows::ReadUser(q);
    q.finish();
    return user;
  }
  return std::nullopt;
}

std::optional<ResultsStore::User> ResultsStore::FindUser(const QString& name, bool* ok) {
  const QString trimmed = usernames::Cleaned(name);
  std::optional<User> user;
  const bool read = open_ && !trimmed.isEmpty() && Twice([&] {
    if (!Reconnect()) return false;
    QSqlQuery q(Db());
    user = SelectUser(q, trimmed);
    // Nobody of that name, or a read that failed.
    return user.has_value() || q.lastError().type() == QSqlError::NoError;
  });
  if (ok != nullptr) *ok = read;
  return user;
}

std::optional<ResultsStore::User> ResultsStore::UserNamed(const QString& name) {
  std::optional<User> user;
  Twice([&] {
    user = UserOnce(name);
    return user.has_value();
  });
  return user;
}

std::optional<ResultsStore::User> ResultsStore::UserOnce(const QString& name) {
  const QString trimmed = usernames::Cleaned(name);
  if (!open_ || trimmed.isEmpty() || !Reconnect()) return std::nullopt;
  QSqlQuery q(Db());
  if (auto found = SelectUser(q, trimmed)) return found;
  if (!IsWritable()) {
    RefuseWrite();
    return std::nullopt;
  }
  // Another program adding the same learner at the same moment is refused by the key's index.
  if (!Exec(q, QStringLiteral("INSERT INTO users (name, name_key) VALUES (?, ?) ON CONFLICT DO NOTHING"),
            {trimmed, usernames::Folded(trimmed)})) {
    Failed(q.lastError());
    return std::nullopt;
  }
  return SelectUser(q, trimmed);
}

// A forecast for display: nothing is taken, and another program may get the number first.
// ReserveRun gives the binding one. It returns 1 when the number cannot be read.
int ResultsStore::NextRunNumber(int userId, const QString& module) {
  if (!open_) return 1;
  QSqlQuery q(Db());
  int number = 1;
  return NextNumber(q, userId, module, &number) ? number : 1;
}

QSqlQuery* ResultsStore::ServerStatement(std::unique_ptr<QSqlQuery>& kept, QString (*sql)()) {
  if (!kept) {
    auto q = std::make_unique<QSqlQuery>(Db());
    if (!q->prepare(sql())) {
      Failed(q->lastError());
      return nullptr;
    }
    kept = std::move(q);
  }
  return kept.get();
}

void ResultsStore::ForgetStatements() {
  reserveQuery_.reset();
  storeQuery_.reset();
}

// Runs a kept statement; what another program did at the same moment is tried again.
bool ResultsStore::RunServerStatement(QSqlQuery& q, int* number) {
  for (int attempt = 0; attempt < kNumberTries; ++attempt) {
    if (q.exec()) {
      const bool got = q.next();
      if (got) *number = q.value(0).toInt();
      q.finish();
      if (got) return true;
      return Fail(StoreFault::Other, QString(), QStringLiteral("serwer nie zwrócił numeru treningu"));
    }
    if (!TryAgain(q.lastError())) break;
  }
  const QSqlError error = q.lastError();
  // A statement of a lost connection is gone with it: prepared again on the next one.
  ForgetStatements();
  return Failed(error);
}

bool ResultsStore::Twice(const std::function<bool()>& attempt) {
  reconnectFailed_ = false;
  if (attempt()) return true;
  // The server may have dropped the connection (a restart, an idle cut): opened again once,
  // unless that was tried already and the server did not answer.
  if (IsSqlite() || !open_ || fault_ != StoreFault::Unreachable || reconnectFailed_) return false;
  return attempt();
}

std::optional<ResultsStore::Reservation> ResultsStore::ReserveRun(int userId, const QString& module,
                                                                  const QString& token) {
  std::optional<Reservation> made;
  Twice([&] {
    made = ReserveOnce(userId, module, token);
    return made.has_value();
  });
  return made;
}

std::optional<ResultsStore::Reservation> ResultsStore::ReserveOnce(int userId, const QString& module,
                                                                   const QString& token) {
  if (!IsWritable()) return std::nullopt;
  if (!IsSqlite()) {
    if (!Reconnect()) return std::nullopt;
    QSqlQuery* q = ServerStatement(reserveQuery_, ServerReserveSql);
    if (q == nullptr) return std::nullopt;
    Reservation r;
    r.token = token.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : token;
    RunRecord started;
    started.StartTime = platform::Now();
    q->bindValue(QStringLiteral(":user"), userId);
    q->bindValue(QStringLiteral(":module"), module);
    q->bindValue(QStringLiteral(":token"), r.token);
    BindRecord(*q, started);
    if (!RunServerStatement(*q, &r.runNumber)) return std::nullopt;
    return r;
  }
  QSqlQuery q(Db());
  if (!Begin(q)) return std::nullopt;
  auto failed = [&] {
    const QSqlError error = q.lastError();
    Rollback(q);
    Failed(error);
    return std::nullopt;
  };
  // A learner merged into another one while this program trained goes on as that one.
  if (!ResolveMerged(q, &userId)) return failed();
  Reservation r;
  r.token = token.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : token;
  if (!NextNumber(q, userId, module, &r.runNumber)) return failed();
  RunRecord started;
  started.StartTime = platform::Now();
  if (!InsertRun(q, userId, module, r.runNumber, started, false, r.token)) return failed();
  if (!Commit(q)) return std::nullopt;
  return r;
}

// The condition on `finished` keeps a stored run from being deleted by a late cancel. A token that
// matches nothing still gives true, because the statement itself worked.
bool ResultsStore::CancelRun(const QString& token) {
  if (!IsWritable() || !Reconnect()) return false;
  QSqlQuery q(Db());
  return Exec(q, QStringLiteral("DELETE FROM runs WHERE token = ? AND finished = 0"), {token}) || Failed(q.lastError());
}

// One row per user and module: the primary key makes a second save replace the text, where
// excluded.props is the value just offered. Errors are left in q for the caller.
bool ResultsStore::UpsertSettings(QSqlQuery& q, int userId, const QString& module, const QString& props) {
  return Exec(q,
              QStringLiteral("INSERT INTO settings (user_id, module, props) VALUES (?, ?, ?)"
                             " ON CONFLICT (user_id, module) DO UPDATE SET props = excluded.props"),
              {userId, module, NotNull(props)});
}

bool ResultsStore::StoreRun(int userId, const QString& module, const QString& token, const RunRecord& record,
                            const QList<TaskAnswer>& answers, int* storedNumber) {
  return Twice([&] { return StoreOnce(userId, module, token, record, answers, storedNumber); });
}

bool ResultsStore::StoreOnce(int userId, const QString& module, const QString& token, const RunRecord& record,
                             const QList<TaskAnswer>& answers, int* storedNumber) {
  if (!open_) return false;
  if (!IsWritable()) return RefuseWrite();
  if (!IsSqlite()) {
    if (!Reconnect()) return false;
    QSqlQuery* s = ServerStatement(storeQuery_, ServerStoreSql);
    if (s == nullptr) return false;
    s->bindValue(QStringLiteral(":user"), userId);
    s->bindValue(QStringLiteral(":module"), module);
    s->bindValue(QStringLiteral(":token"), token);
    s->bindValue(QStringLiteral(":props"), NotNull(record.Props));
    s->bindValue(QStringLiteral(":answers"), AnswersJson(answers));
    BindRecord(*s, record);
    int number = 0;
    if (!RunServerStatement(*s, &number)) return false;
    if (storedNumber != nullptr) *storedNumber = number;
    return true;
  }
  QSqlQuery q(Db());
  if (!Begin(q)) return false;
  auto failed = [&] {
    const QSqlError error = q.lastError();
    Rollback(q);
    return Failed(error);
  };
  if (!ResolveMerged(q, &userId)) return failed();
  if (!Exec(q, QStringLiteral("SELECT id, run_number, finished FROM runs WHERE token = ?"), {token})) return failed();
  int number = 0;
  qint64 id = 0;
  if (q.next()) {
    id = q.value(0).toLongLong();
    number = q.value(1).toInt();
    const bool finished = q.value(2).toInt() != 0;
    q.finish();
    if (finished) {
      // Written before by a save that looked failed.
      Rollback(q);
      if (storedNumber != nullptr) *storedNumber = number;
      return true;
    }
    QStringList assignments;
    for (const QString& column : QString::fromLatin1(kRunColumns).split(QStringLiteral(", "))) {
      assignments << column.trimmed() + QStringLiteral(" = ?");
    }
    QVariantList values = RecordValues(record);
    values << id;
    if (!Exec(q, QStringLiteral("UPDATE runs SET %1, finished = 1 WHERE id = ?").arg(assignments.join(QStringLiteral(", "))),
              values)) {
      return failed();
    }
  } else {
    q.finish();
    if (!NextNumber(q, userId, module, &number)) return failed();
    if (!InsertRun(q, userId, module, number, record, true, token)) return failed();
    id = q.lastInsertId().toLongLong();
  }
  if (!UpsertSettings(q, userId, module, record.Props)) return failed();
  if (QSqlError error; !InsertAnswers(Db(), id, answers, &error)) {
    Rollback(q);
    return Failed(error);
  }
  if (!Commit(q)) return false;
  if (storedNumber != nullptr) *storedNumber = number;
  return true;
}

bool ResultsStore::AddRun(int userId, const QString& module, int runNumber, const RunRecord& record,
                          const QList<TaskAnswer>& answers) {
  if (!open_) return false;
  if (!IsWritable()) return RefuseWrite();
  QSqlQuery q(Db());
  if (!Begin(q)) return false;
  // The server's driver gives no id of an insert: the run is found by its number.
  bool done = InsertRun(q, userId, module, runNumber, record, true, QString()) &&
              Exec(q, QStringLiteral("SELECT id FROM runs WHERE user_id = ? AND module = ? AND run_number = ?"),
                   {userId, module, runNumber}) &&
              q.next();
  const qint64 id = done ? q.value(0).toLongLong() : 0;
  QSqlError error;
  done = done && UpsertSettings(q, userId, module, record.Props);
  if (!done) error = q.lastError();
  if (!done || !InsertAnswers(Db(), id, answers, &error)) {
    Rollback(q);
    return Failed(error);
  }
  return Commit(q);
}

QList<ResultsStore::StoredRun> ResultsStore::SelectRuns(const QString& condition, const QVariantList& values, bool* ok) {
  QList<StoredRun> runs;
  const bool read = Twice([&] {
    runs.clear();
    if (!open_ || !Reconnect()) return false;
    QSqlQuery q(Db());
    if (!Exec(q,
              QStringLiteral("SELECT id, run_number, %1 FROM runs WHERE user_id = ? AND module = ? AND finished = 1 %2")
                  .arg(QLatin1String(kRunColumns), condition),
              values)) {
      return Failed(q.lastError());
    }
    while (q.next()) runs.append({q.value(0).toLongLong(), q.value(1).toInt(), ReadRecord(q, 2)});
    return true;
  });
  if (ok != nullptr) *ok = read;
  return runs;
}

QList<ResultsStore::StoredRun> ResultsStore::Runs(int userId, const QString& module, bool* ok) {
  return SelectRuns(QStringLiteral("ORDER BY run_number"), {userId, module}, ok);
}

// The nearest finished run below the given number, or the latest one when the number is 0 or less:
// with runs 1, 2 and 4, asking before 4 gives 2 and asking before 0 gives 4. The number is bound
// twice because the condition has two marks for it.
std::optional<ResultsStore::StoredRun> ResultsStore::RunBefore(int userId, const QString& module, int runNumber) {
  const QList<StoredRun> runs =
      SelectRuns(QStringLiteral("AND (? <= 0 OR run_number < ?) ORDER BY run_number DESC LIMIT 1"),
                 {userId, module, runNumber, runNumber});
  if (runs.isEmpty()) return std::nullopt;
  return runs.front();
}

QList<ResultsStore::InterruptedRun> ResultsStore::Interrupted(int userId, const QString& module, bool* ok) {
  QList<InterruptedRun> runs;
  const bool read = Twice([&] {
    runs.clear();
    if (!open_ || !Reconnect()) return false;
    QSqlQuery q(Db());
    if (!Exec(q,
              QStringLiteral("SELECT run_number, start_time FROM runs WHERE user_id = ? AND module = ? AND finished = 0"
                             " ORDER BY run_number"),
              {userId, module})) {
      return Failed(q.lastError());
    }
    while (q.next()) runs.append({q.value(0).toInt(), q.value(1).toDouble()});
    return true;
  });
  if (ok != nullptr) *ok = read;
  return runs;
}

QString ResultsStore::Settings(int userId, const QString& module) {
  if (!open_ || !Reconnect()) return QString();
  QSqlQuery q(Db());
  if (!Exec(q, QStringLiteral("SELECT props FROM settings WHERE user_id = ? AND module = ?"), {userId, module}) ||
      !q.next()) {
    return QString();
  }
  return q.value(0).toString();
}

bool ResultsStore::SaveSettings(int userId, const QString& module, const QString& props) {
  return Twice([&] { return SaveSettingsOnce(userId, module, props); });
}

bool ResultsStore::SaveSettingsOnce(int userId, const QString& module, const QString& props) {
  if (!open_) return false;
  if (!IsWritable()) return RefuseWrite();
  if (!Reconnect()) return false;
  QSqlQuery q(Db());
  return UpsertSettings(q, userId, module, props) || Failed(q.lastError());
}
