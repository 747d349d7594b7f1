#pragma once
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

#include "host/RunRecord.h"

class QSqlDatabase;

// The host's results database: users, their runs per module, and each user's current settings
// text per module. One SQLite file through Qt SQL. The file carries its schema version
// (PRAGMA user_version) and is migrated step by step when an older version opens it; a file
// that is not ours, is damaged or comes from a newer version is refused and left as it is.
class ResultsStore {
 public:
  static constexpr int kSchemaVersion = 2;

  struct User {
    int id = 0;
    QString name;
  };
  struct StoredRun {
    qint64 id = 0;
    int runNumber = 0;
    RunRecord record;
  };

  ResultsStore();
  ~ResultsStore();
  ResultsStore(const ResultsStore&) = delete;
  ResultsStore& operator=(const ResultsStore&) = delete;

  // False when the file cannot be opened or is refused; Error() then says why, in Polish.
  bool Open(const QString& path);
  void Close();
  bool IsOpen() const { return open_; }
  QString Path() const { return path_; }
  QString Error() const { return error_; }
  // The open connection, for reports that read it in standard SQL with bound values only.
  QSqlDatabase Database() const;

  QList<User> Users();
  // The user of that name (names compare without regard to ASCII case), created when missing.
  // Leading and trailing blanks do not count; an empty name gives nothing.
  std::optional<User> UserNamed(const QString& name);

  int NextRunNumber(int userId, const QString& module);
  // The run and the user's settings text (the run's properties) in one transaction: either
  // both are written or nothing is.
  bool AddRun(int userId, const QString& module, int runNumber, const RunRecord& record);
  // Oldest first.
  QList<StoredRun> Runs(int userId, const QString& module);
  // The user's run of that module before the given run number (any run when 0 or less).
  std::optional<StoredRun> RunBefore(int userId, const QString& module, int runNumber);

  // The settings text the user's next run starts from; empty when there is none.
  QString Settings(int userId, const QString& module);
  bool SaveSettings(int userId, const QString& module, const QString& props);

 private:
  bool Fail(const QString& what, const QString& detail);
  // The runs of a user and module that also meet `condition` (SQL after the WHERE; its values
  // follow the user and the module in `values`).
  QList<StoredRun> SelectRuns(const QString& condition, const QVariantList& values);
  // Checks the file and brings its schema up to date; what went wrong, or empty.
  QString Prepare(QSqlDatabase& db, QString& detail);

  QString connection_;
  QString path_;
  QString error_;
  bool open_ = false;
};
