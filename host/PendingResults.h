#pragma once
#include <QHash>
#include <QList>
#include <QString>

#include "host/RunRecord.h"
#include "host/TaskAnswer.h"

class ResultsStore;

// What could not be written to a results database, kept aside in the user's data folder until
// it can: whole run records with their answers and settings changes, one file per database, in the order they
// came. The file is written whole (a new copy, flushed, then put in place) before the user is
// told; a lock beside it keeps two programs of one user from writing it at once. A run keeps
// the token of its start, so a record that did land in spite of a failure is not stored twice.
class PendingResults {
 public:
  struct Entry {
    enum class Kind { Run, Settings };
    Kind kind = Kind::Run;
    QString user;    // by name: a new user may wait here with the result
    QString module;
    QString token;   // runs only
    int runNumber = 0;
    RunRecord record;
    QList<TaskAnswer> answers;  // runs only; none in a file from before answers were kept
    QString props;   // settings only
    QString unreadable;  // why an answer read from a file is no answer the program wrote
  };
  // What a file holds (PendingResults.cpp).
  struct Contents;
  struct Replayed {
    int stored = 0;
    int left = 0;
    int setAside = 0;  // entries that could not have been made, put in a file of their own
    QString error;  // why something is left, or why the file could not be read or written
    QHash<QString, int> numbers;  // the stored runs: token → run number
  };

  // The user's data folder unless one is given.
  explicit PendingResults(const QString& folder = QString());
  void SetFolder(const QString& folder) { folder_ = folder; }
  QString Folder() const { return folder_; }

  // The file that keeps what waits for the database of that key (StoreTarget::Key()).
  QString FileFor(const QString& key) const;
  QList<Entry> Entries(const QString& key, QString* error = nullptr) const;
  // Appends the entry; true once it is safely on disk.
  bool Add(const QString& key, const Entry& entry, QString* error);
  // Writes what waits for the store's database, oldest first, and keeps what still cannot be
  // written. Nothing happens when the store cannot be written. The file is locked only while it
  // is read and rewritten, never while the database is waited for, so that a record is written
  // ahead at once while another thread or program replays.
  Replayed Replay(ResultsStore& store);

  // Why an entry read from the file could not have been made by the program (a name against
  // the rules, a number out of its range, a value that is no number); empty when it could.
  // Such an entry is put aside, with its reason, in a file of its own beside the pending file.
  static QString Problem(const Entry& entry);
  // What the last putting aside said, for the window; empty when nothing was put aside.
  QString Notice() const { return notice_; }
  // The same notice, from a copy that replayed on another thread.
  void TakeNotice(const PendingResults& other) {
    if (!other.notice_.isEmpty()) notice_ = other.notice_;
  }

 private:
  bool PutAsideRejected(const QString& path, const QString& key, const Contents& contents, QString* error);

  QString folder_;
  QString notice_;
};
