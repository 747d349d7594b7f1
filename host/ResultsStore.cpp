#include "host/ResultsStore.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <vector>

namespace {

// Step n takes a file from version n to n + 1. A released step never changes; a new version
// appends one.
const std::vector<std::vector<const char*>>& MigrationSteps() {
  static const std::vector<std::vector<const char*>> steps = {
      // 1: the first release.
      {"CREATE TABLE users ("
       " id INTEGER PRIMARY KEY,"
       " name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
       " created TEXT NOT NULL DEFAULT (datetime('now')))",
       "CREATE TABLE runs ("
       " id INTEGER PRIMARY KEY,"
       " user_id INTEGER NOT NULL REFERENCES users(id),"
       " module TEXT NOT NULL,"
       " run_number INTEGER NOT NULL,"
       " start_time REAL NOT NULL, czas_pracy REAL NOT NULL, pause_time REAL NOT NULL,"
       " host_param1 INTEGER NOT NULL, host_param2 INTEGER NOT NULL,"
       " level_start INTEGER NOT NULL, level_stop INTEGER NOT NULL,"
       " correct INTEGER NOT NULL, incorrect INTEGER NOT NULL, total INTEGER NOT NULL,"
       " time_exp INTEGER NOT NULL, pauses INTEGER NOT NULL, reserved INTEGER NOT NULL,"
       " corrections INTEGER NOT NULL,"
       " score REAL NOT NULL, min_time REAL NOT NULL, max_time REAL NOT NULL, avg_time REAL NOT NULL,"
       " script TEXT NOT NULL, props TEXT NOT NULL,"
       " percent REAL NOT NULL, usr_break INTEGER NOT NULL,"
       " UNIQUE (user_id, module, run_number))"},
      // 2: each user's current settings per module, so that a change made in the settings
      // window outlives the session; filled from each user's last run.
      {"CREATE TABLE settings ("
       " user_id INTEGER NOT NULL REFERENCES users(id),"
       " module TEXT NOT NULL,"
       " props TEXT NOT NULL,"
       " PRIMARY KEY (user_id, module))",
       "INSERT INTO settings (user_id, module, props)"
       " SELECT r.user_id, r.module, r.props FROM runs r"
       " WHERE r.run_number = (SELECT MAX(run_number) FROM runs o"
       "                       WHERE o.user_id = r.user_id AND o.module = r.module)"},
  };
  return steps;
}

const char* const kRunColumns =
    "start_time, czas_pracy, pause_time, host_param1, host_param2, level_start, level_stop, correct,"
    " incorrect, total, time_exp, pauses, reserved, corrections, score, min_time, max_time, avg_time,"
    " script, props, percent, usr_break";

// An empty text is stored as '' (the columns are NOT NULL), never as NULL.
QString NotNull(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

const char* const kUpsertSettings =
    "INSERT INTO settings (user_id, module, props) VALUES (?, ?, ?)"
    " ON CONFLICT (user_id, module) DO UPDATE SET props = excluded.props";

void BindRecord(QSqlQuery& q, const RunRecord& r) {
  for (const QVariant& v : {QVariant(r.StartTime), QVariant(r.CzasPracy), QVariant(r.PauseTime),
                            QVariant(r.HostParam1), QVariant(r.HostParam2), QVariant(r.LevelStart),
                            QVariant(r.LevelStop), QVariant(r.Correct), QVariant(r.Incorrect), QVariant(r.Total),
                            QVariant(r.TimeExp), QVariant(r.Pauses), QVariant(r.Reserved),
                            QVariant(r.Corrections), QVariant(static_cast<double>(r.Score)),
                            QVariant(static_cast<double>(r.MinTime)), QVariant(static_cast<double>(r.MaxTime)),
                            QVariant(static_cast<double>(r.AvgTime)), QVariant(NotNull(r.Script)), QVariant(NotNull(r.Props)),
                            QVariant(r.Percent), QVariant(r.UsrBreak ? 1 : 0)}) {
    q.addBindValue(v);
  }
}

// The record from the columns of kRunColumns, starting at `at`.
RunRecord ReadRecord(const QSqlQuery& q, int at) {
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

}  // namespace

ResultsStore::ResultsStore() {
  static std::atomic<int> counter{0};
  connection_ = QStringLiteral("trening-results-%1").arg(counter++);
}

ResultsStore::~ResultsStore() { Close(); }

void ResultsStore::Close() {
  if (QSqlDatabase::contains(connection_)) {
    {
      QSqlDatabase db = QSqlDatabase::database(connection_, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
  }
  open_ = false;
}

bool ResultsStore::Fail(const QString& what, const QString& detail) {
  error_ = QStringLiteral("Baza wyników „%1”: %2").arg(path_, what);
  if (!detail.isEmpty()) error_ += QStringLiteral(" (%1)").arg(detail);
  Close();
  return false;
}

bool ResultsStore::Open(const QString& path) {
  Close();
  path_ = path;
  error_.clear();
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
    return Fail(QStringLiteral("brak sterownika SQLite dla Qt (pakiet libqt6sql6-sqlite)"), QString());
  }
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) return Fail(QStringLiteral("to nie jest plik"), QString());
  QString what;
  QString detail;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path);
    what = Prepare(db, detail);
  }
  if (!what.isEmpty()) return Fail(what, detail);
  open_ = true;
  return true;
}

QString ResultsStore::Prepare(QSqlDatabase& db, QString& detail) {
  if (!db.open()) {
    detail = db.lastError().text();
    return QStringLiteral("nie można otworzyć pliku");
  }
  QSqlQuery q(db);
  auto failed = [&](const QString& what) {
    detail = q.lastError().text();
    return what;
  };
  // Reading first: a file that is not a database, or a damaged one, fails here before anything
  // is written to it.
  if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) {
    return failed(QStringLiteral("plik jest uszkodzony albo nie jest bazą danych"));
  }
  if (q.value(0).toString() != QStringLiteral("ok")) {
    detail = q.value(0).toString();
    return QStringLiteral("plik jest uszkodzony");
  }
  if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
    return failed(QStringLiteral("nie można odczytać wersji"));
  }
  const int version = q.value(0).toInt();
  if (version > kSchemaVersion) {
    return QStringLiteral("zapisana przez nowszą wersję programu (wersja %1)").arg(version);
  }
  if (version == 0) {
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) || !q.next()) {
      return failed(QStringLiteral("nie można odczytać zawartości"));
    }
    if (q.value(0).toInt() != 0) return QStringLiteral("to nie jest baza programu trening");
  }
  if (!q.exec(QStringLiteral("PRAGMA foreign_keys = ON"))) return failed(QStringLiteral("nie można ustawić bazy"));
  for (int v = version; v < kSchemaVersion; ++v) {
    if (!db.transaction()) {
      detail = db.lastError().text();
      return QStringLiteral("nie można zacząć zmiany");
    }
    bool ok = true;
    for (const char* statement : MigrationSteps()[static_cast<size_t>(v)]) {
      if (!q.exec(QString::fromUtf8(statement))) {
        ok = false;
        break;
      }
    }
    // The version is part of the file's header and of the same transaction.
    if (ok) ok = q.exec(QStringLiteral("PRAGMA user_version = %1").arg(v + 1));
    if (!ok) {
      detail = q.lastError().text();
      db.rollback();
      return QStringLiteral("nie można uaktualnić do wersji %1").arg(v + 1);
    }
    if (!db.commit()) {
      detail = db.lastError().text();
      db.rollback();
      return QStringLiteral("nie można zapisać zmiany");
    }
  }
  return QString();
}

QSqlDatabase ResultsStore::Database() const { return QSqlDatabase::database(connection_, false); }

QList<ResultsStore::User> ResultsStore::Users() {
  QList<User> users;
  if (!open_) return users;
  QSqlQuery q(QSqlDatabase::database(connection_));
  if (!q.exec(QStringLiteral("SELECT id, name FROM users ORDER BY name COLLATE NOCASE"))) return users;
  while (q.next()) users.append({q.value(0).toInt(), q.value(1).toString()});
  return users;
}

std::optional<ResultsStore::User> ResultsStore::UserNamed(const QString& name) {
  const QString trimmed = name.trimmed();
  if (!open_ || trimmed.isEmpty()) return std::nullopt;
  QSqlQuery q(QSqlDatabase::database(connection_));
  q.prepare(QStringLiteral("INSERT INTO users (name) VALUES (?) ON CONFLICT (name) DO NOTHING"));
  q.addBindValue(trimmed);
  if (!q.exec()) {
    error_ = q.lastError().text();
    return std::nullopt;
  }
  q.prepare(QStringLiteral("SELECT id, name FROM users WHERE name = ?"));
  q.addBindValue(trimmed);
  if (!q.exec() || !q.next()) return std::nullopt;
  return User{q.value(0).toInt(), q.value(1).toString()};
}

int ResultsStore::NextRunNumber(int userId, const QString& module) {
  if (!open_) return 1;
  QSqlQuery q(QSqlDatabase::database(connection_));
  q.prepare(QStringLiteral("SELECT COALESCE(MAX(run_number), 0) + 1 FROM runs WHERE user_id = ? AND module = ?"));
  q.addBindValue(userId);
  q.addBindValue(module);
  if (!q.exec() || !q.next()) return 1;
  return q.value(0).toInt();
}

bool ResultsStore::AddRun(int userId, const QString& module, int runNumber, const RunRecord& record) {
  if (!open_) return false;
  QSqlDatabase db = QSqlDatabase::database(connection_);
  if (!db.transaction()) {
    error_ = db.lastError().text();
    return false;
  }
  QSqlQuery q(db);
  q.prepare(QStringLiteral("INSERT INTO runs (user_id, module, run_number, %1)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(QLatin1String(kRunColumns)));
  q.addBindValue(userId);
  q.addBindValue(module);
  q.addBindValue(runNumber);
  BindRecord(q, record);
  bool ok = q.exec();
  if (ok) {
    q.prepare(QLatin1String(kUpsertSettings));
    q.addBindValue(userId);
    q.addBindValue(module);
    q.addBindValue(NotNull(record.Props));
    ok = q.exec();
  }
  if (!ok) {
    error_ = q.lastError().text();
    db.rollback();
    return false;
  }
  if (!db.commit()) {
    error_ = db.lastError().text();
    db.rollback();
    return false;
  }
  return true;
}

QList<ResultsStore::StoredRun> ResultsStore::SelectRuns(const QString& condition, const QVariantList& values) {
  QList<StoredRun> runs;
  if (!open_) return runs;
  QSqlQuery q(QSqlDatabase::database(connection_));
  q.prepare(QStringLiteral("SELECT id, run_number, %1 FROM runs WHERE user_id = ? AND module = ? %2")
                .arg(QLatin1String(kRunColumns), condition));
  for (const QVariant& v : values) q.addBindValue(v);
  if (!q.exec()) return runs;
  while (q.next()) runs.append({q.value(0).toLongLong(), q.value(1).toInt(), ReadRecord(q, 2)});
  return runs;
}

QList<ResultsStore::StoredRun> ResultsStore::Runs(int userId, const QString& module) {
  return SelectRuns(QStringLiteral("ORDER BY run_number"), {userId, module});
}

std::optional<ResultsStore::StoredRun> ResultsStore::RunBefore(int userId, const QString& module, int runNumber) {
  const QList<StoredRun> runs =
      SelectRuns(QStringLiteral("AND (? <= 0 OR run_number < ?) ORDER BY run_number DESC LIMIT 1"),
                 {userId, module, runNumber, runNumber});
  if (runs.isEmpty()) return std::nullopt;
  return runs.front();
}

QString ResultsStore::Settings(int userId, const QString& module) {
  if (!open_) return QString();
  QSqlQuery q(QSqlDatabase::database(connection_));
  q.prepare(QStringLiteral("SELECT props FROM settings WHERE user_id = ? AND module = ?"));
  q.addBindValue(userId);
  q.addBindValue(module);
  if (!q.exec() || !q.next()) return QString();
  return q.value(0).toString();
}

bool ResultsStore::SaveSettings(int userId, const QString& module, const QString& props) {
  if (!open_) return false;
  QSqlQuery q(QSqlDatabase::database(connection_));
  q.prepare(QLatin1String(kUpsertSettings));
  q.addBindValue(userId);
  q.addBindValue(module);
  q.addBindValue(NotNull(props));
  if (!q.exec()) {
    error_ = q.lastError().text();
    return false;
  }
  return true;
}
