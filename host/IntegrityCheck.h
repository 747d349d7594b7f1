#pragma once
#include <QDate>
#include <QObject>
#include <QString>

#include "host/ResultsStore.h"
#include "host/StoreTarget.h"

class QThread;

// The full check of a results database (ResultsStore::CheckIntegrity) on a thread and a
// connection of its own, so that the window goes on while a large file is read through: at most
// once a day per database on this computer, and whenever the user asks ("Sprawdź bazę").
class IntegrityCheck : public QObject {
  Q_OBJECT
 public:
  explicit IntegrityCheck(QObject* parent = nullptr);
  // Waits for a check under way: its connection ends with it.
  ~IntegrityCheck() override;

  // Whether the day's check of the database `key` (StoreTarget::Key()) is still to run, by what
  // the computer's settings file remembers; never without one.
  static bool Due(const QString& settingsFile, const QString& key, const QDate& today);
  static void Done(const QString& settingsFile, const QString& key, const QDate& today);

  // Starts checking the target; false while a check runs.
  bool Start(const StoreTarget& target);
  bool Running() const { return thread_ != nullptr; }

 signals:
  // On the thread of this object. `damage` says what was found; `error` why the check could
  // not be done (the database busy or gone), for NotDone.
  void Finished(const QString& key, ResultsStore::Check result, const QString& damage, const QString& error);

 private:
  QThread* thread_ = nullptr;
};
