#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "host/RunRecord.h"
#include "host/StoreFault.h"
#include "host/StoreTarget.h"
#include "host/TaskAnswer.h"

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

// The host's results database: users, their runs per module, and each user's current settings
// text per module. An SQLite file, or a PostgreSQL database a school shares, through Qt SQL;
// both carry one schema with its version in the table schema_version and are migrated step by
// step when an older version opens them. A database that is not ours, is damaged or comes from
// a newer version is refused and left as it is. A database the program may only read still
// gives its users and their runs.
//
// A run takes its number when it starts (ReserveRun: a row marked as started) and is completed
// when its record arrives (StoreRun), both in one write transaction, so that any number of
// programs may train on one database at once. Every run carries a token of its own, so that a
// record written twice (kept aside after a failure that had in fact landed) is stored once.
class ResultsStore {
 public:
  static constexpr int kSchemaVersion = 5;
  static constexpr int kDefaultLockWaitMs = 30000;
  // What a statement may take on the server beyond the lock wait, and how long sent data may go
  // unanswered before the connection counts as lost.
  static constexpr int kStatementWaitMs = 5000;

  struct User {
    int id = 0;
    QString name;
    QString group;         // empty: in no group
    bool removed = false;  // off the lists, runs kept, can be restored
  };
  // Two learners whose names fold to the same letters, kept apart from before the database
  // refused such pairs: for a teacher to merge or rename.
  struct LookAlike {
    User first, later;
  };
  // What a list of new learners gave: who was added and who not, with the reason in Polish.
  struct Added {
    QStringList added;
    QList<std::pair<QString, QString>> refused;  // name as given, why
  };
  struct StoredRun {
    qint64 id = 0;
    int runNumber = 0;
    RunRecord record;
  };
  struct Reservation {
    int runNumber = 0;
    QString token;
  };
  // A run that took its number and never delivered a record: its program died or it still runs.
  struct InterruptedRun {
    int runNumber = 0;
    double started = 0;  // day count, as RunRecord::StartTime
  };

  ResultsStore();
  ~ResultsStore();
  ResultsStore(const ResultsStore&) = delete;
  ResultsStore& operator=(const ResultsStore&) = delete;

  // How long a write waits for another program's lock before it gives up.
  void SetLockWait(int milliseconds) { lockWaitMs_ = milliseconds; }
  int LockWait() const { return lockWaitMs_; }
  // Once `*cancel` is set, a lost server connection is no longer opened again: a program that
  // ends does not wait for a server that stopped answering.
  void SetCancel(const std::atomic<bool>* cancel) { cancel_ = cancel; }

  // A file path or a postgresql:// URI. False when the database cannot be opened or is
  // refused; Error() then says why, in Polish, and Fault() gives the cause.
  bool Open(const QString& target);
  bool Open(const StoreTarget& target);
  void Close();
  // Stands closed for that target, with the reason another connection to it was refused.
  void Refuse(const StoreTarget& target, StoreFault fault, const QString& error);
  bool IsOpen() const { return open_; }
  // Open, and the program may write to it.
  bool IsWritable() const { return open_ && !readOnly_ && !damaged_; }
  // A check found the database damaged: it is still read, never written.
  bool IsDamaged() const { return damaged_; }
  const StoreTarget& Target() const { return target_; }
  // The database as the user reads it (never with a password).
  QString Path() const { return target_.Text(); }
  QString Error() const { return error_; }
  StoreFault Fault() const { return fault_; }
  // Whether the database answers, a lost server connection opened again first: for reads made
  // on the connection outside the store (the class view's queries).
  bool Ping();
  // The Qt SQL connection, for measuring the store beside plain SQL on the same connection.
  QString ConnectionName() const { return connection_; }
  // The server connection's socket (-1 for a file): shut from another thread, it ends a call
  // that waits on a server gone silent, which then fails as a lost connection.
  int Socket() const;

  // The full check that opening leaves out (on SQLite every page and index; on a server, which
  // keeps its own files whole, what opening checks): slow on a large file, so it runs on a thread
  // of its own (IntegrityCheck). Damage found makes the store refuse every write from then on.
  enum class Check { Sound, Damaged, NotDone };
  Check CheckIntegrity();
  // What a check on another connection to the same database found.
  void MarkDamaged(const QString& detail);
  // What the check found, in a few words; empty while nothing was.
  QString Damage() const { return damage_; }

  // The learners on the lists (not removed), in name order.
  QList<User> Users();
  // The same of one group only; an empty group: all of them.
  QList<User> Learners(const QString& group);
  // The user of that name, created when missing. Names are the same when they fold to the same
  // letters (usernames::Folded); the database refuses a second one. A learner merged into
  // another gives that one; a removed learner is given as such (User::removed).
  std::optional<User> UserNamed(const QString& name);
  // The same without creating anyone; `ok` (when given) says whether the database could be read.
  std::optional<User> FindUser(const QString& name, bool* ok = nullptr);

  int NextRunNumber(int userId, const QString& module);
  // Takes the user's next run number and marks it as started, in one write transaction, under
  // the given token (a new one when empty).
  std::optional<Reservation> ReserveRun(int userId, const QString& module, const QString& token = QString());
  // Gives back a number whose run delivered nothing.
  bool CancelRun(const QString& token);
  // The run of that token, with the user's settings text, in one transaction: the started row
  // is completed; without one (its start could not be written) the run takes the next number.
  // A token stored before is not stored again (true). `storedNumber` gets the run's number.
  // Its answers go in the same transaction, each task's texts kept once: a run is never stored
  // without them, nor they twice. On a server all of it is one statement.
  bool StoreRun(int userId, const QString& module, const QString& token, const RunRecord& record,
                const QList<TaskAnswer>& answers, int* storedNumber = nullptr);
  bool StoreRun(int userId, const QString& module, const QString& token, const RunRecord& record,
                int* storedNumber = nullptr) {
    return StoreRun(userId, module, token, record, {}, storedNumber);
  }
  // The run, its answers and the user's settings text (the run's properties) in one
  // transaction: either all are written or nothing is.
  bool AddRun(int userId, const QString& module, int runNumber, const RunRecord& record,
              const QList<TaskAnswer>& answers = {});
  // Completed runs, oldest first. `ok` (when given) says whether the database could be read.
  QList<StoredRun> Runs(int userId, const QString& module, bool* ok = nullptr);
  // The user's completed run of that module before the given run number (any when 0 or less).
  std::optional<StoredRun> RunBefore(int userId, const QString& module, int runNumber);
  QList<InterruptedRun> Interrupted(int userId, const QString& module, bool* ok = nullptr);

  // The settings text the user's next run starts from; empty when there is none.
  QString Settings(int userId, const QString& module);
  bool SaveSettings(int userId, const QString& module, const QString& props);

  // The class, for a teacher; each change is one transaction. False (with Error()) when the
  // database refused it.
  Added AddUsers(const QStringList& names, const QString& group);
  bool RenameUser(int userId, const QString& name);
  // The completed runs of `fromId` move to `intoId`, each module's runs renumbered in the order
  // of their dates; the target's settings stay. Whoever trains as `fromId` goes on as `intoId`.
  bool MergeUsers(int fromId, int intoId);
  bool SetRemoved(int userId, bool removed);
  // A removed learner with all their runs and settings; refused for one on the lists.
  bool DeleteForGood(int userId);
  bool SetGroup(int userId, const QString& group);
  QStringList Groups();
  QList<User> Removed();
  QList<LookAlike> LookAlikes();
  // Completed runs of every module: of one learner, and of each learner that has any (by id).
  int Trainings(int userId);
  QHash<int, int> TrainingCounts();

  // The teacher's password as kept (teacherpassword::Hash); empty when none is set. Nothing when
  // the database cannot be read.
  std::optional<QString> TeacherPassword();
  // An empty hash removes the password.
  bool SetTeacherPassword(const QString& hash);

 private:
  bool IsSqlite() const { return target_.backend == StoreTarget::Backend::SQLite; }
  // Notes why the database cannot be used (or cannot do what was asked); always false.
  bool Fail(StoreFault fault, const QString& detail, const QString& what = QString());
  // Notes a failed statement of a session that stays open; always false.
  bool Failed(const QSqlError& error);
  QSqlDatabase Db() const;
  QString Dialect(const char* sql) const;
  bool Connect(QSqlDatabase& db);
  bool SetUpSession(QSqlQuery& q);
  bool Prepare(QSqlDatabase& db);
  bool Migrate(QSqlQuery& q);
  // What opening reads of a database: its version, how many tables (and views) it holds and
  // which, and why it cannot be ours as it is (a file whose length does not agree with its
  // header, a table of its version missing). Nothing when it cannot be read at all.
  struct Survey {
    int version = 0;
    int objects = 0;
    QStringList tables;
    QString damage;
  };
  std::optional<Survey> Look(QSqlQuery& q, bool inTransaction = false);
  std::optional<Survey> LookInside(QSqlQuery& q);
  // Why nothing may be written now (read-only or damaged); always false.
  bool RefuseWrite();
  // A write transaction: SQLite takes the write lock at once, so that a writer waits for
  // another one instead of failing half-way.
  bool Begin(QSqlQuery& q);
  bool Commit(QSqlQuery& q);
  void Rollback(QSqlQuery& q);
  // A server connection lost on the way is opened again before the next write; false (with
  // the reason noted) while it cannot be.
  bool Reconnect();
  // Runs a write; when the server's connection was lost, once more on a new one.
  bool Twice(const std::function<bool()>& attempt);
  std::optional<Reservation> ReserveOnce(int userId, const QString& module, const QString& token);
  bool StoreOnce(int userId, const QString& module, const QString& token, const RunRecord& record,
                 const QList<TaskAnswer>& answers, int* storedNumber);
  std::optional<User> UserOnce(const QString& name);
  bool SaveSettingsOnce(int userId, const QString& module, const QString& props);
  std::optional<User> SelectUser(QSqlQuery& q, const QString& name);
  bool UpsertSettings(QSqlQuery& q, int userId, const QString& module, const QString& props);
  QList<StoredRun> SelectRuns(const QString& condition, const QVariantList& values, bool* ok = nullptr);
  // The server's statements of a run, prepared on first use and kept while the connection lasts.
  QSqlQuery* ServerStatement(std::unique_ptr<QSqlQuery>& kept, QString (*sql)());
  bool RunServerStatement(QSqlQuery& q, int* number);
  void ForgetStatements();
  // Gives every user without a name key theirs; look-alikes after the first get one of their own.
  bool FillNameKeys(QSqlQuery& q);
  // The learner a merged one went into (the same id when not merged).
  bool ResolveMerged(QSqlQuery& q, int* userId);
  // One write transaction around `body`; false when it or the commit failed.
  bool Transaction(const std::function<bool(QSqlQuery&)>& body);

  QString connection_;
  StoreTarget target_;
  QString error_;
  StoreFault fault_ = StoreFault::None;
  int lockWaitMs_ = kDefaultLockWaitMs;
  bool open_ = false;
  bool readOnly_ = false;
  const std::atomic<bool>* cancel_ = nullptr;
  bool reconnectFailed_ = false;  // in the operation under way
  bool damaged_ = false;
  QString damage_;
  std::unique_ptr<QSqlQuery> reserveQuery_;
  std::unique_ptr<QSqlQuery> storeQuery_;
};
