/*
 * Reads a results database through on a thread with a store of its own and brings the verdict back
 * by a queued call on the object's thread, which emits Finished. The thread pointer doubles as the
 * running flag: Start sets it, and the queued call clears it before the signal, so that a slot may
 * start another check.
 */
#include "host/IntegrityCheck.h"

#include <QMetaObject>
#include <QPointer>
#include <QSettings>
#include <QThread>

namespace {
// Base64url has no slash, which QSettings would read as a group separator within the key.
QString SettingKey(const QString& key) {
  return QStringLiteral("sprawdzona/") + QString::fromLatin1(key.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}
}  // namespace

IntegrityCheck::IntegrityCheck(QObject* parent) : QObject(parent) {}

IntegrityCheck::~IntegrityCheck() {
  if (thread_ != nullptr) {
    thread_->wait();
    delete thread_;
  }
}

bool IntegrityCheck::Due(const QString& settingsFile, const QString& key, const QDate& today) {
  if (settingsFile.isEmpty()) return false;
  const QSettings settings(settingsFile, QSettings::IniFormat);
  // A missing entry gives an invalid date, which differs from today, so a database never checked
  // is due.
  return settings.value(SettingKey(key)).toDate() != today;
}

void IntegrityCheck::Done(const QString& settingsFile, const QString& key, const QDate& today) {
  if (settingsFile.isEmpty()) return;
  QSettings settings(settingsFile, QSettings::IniFormat);
  settings.setValue(SettingKey(key), today);
}

bool IntegrityCheck::Start(const StoreTarget& target) {
  if (thread_ != nullptr) return false;
  QPointer<IntegrityCheck> self(this);
  thread_ = QThread::create([self, target] {
    ResultsStore store;
    ResultsStore::Check result = ResultsStore::Check::NotDone;
    QString damage;
    if (store.Open(target)) {
      result = store.CheckIntegrity();
      damage = store.Damage();
    } else if (store.Fault() == StoreFault::Damaged) {
      result = ResultsStore::Check::Damaged;
      damage = store.Error();
    }
    const QString error = result == ResultsStore::Check::NotDone ? store.Error() : QString();
    store.Close();
    // The object outlives its thread (its destructor waits), so it is there to be told.
    QMetaObject::invokeMethod(
        self.data(),
        [self, key = target.Key(), result, damage, error] {
          if (self.isNull()) return;
          // The call may arrive before the thread has quite ended, and a running QThread must not
          // be deleted.
          self->thread_->wait();
          delete self->thread_;
          self->thread_ = nullptr;
          emit self->Finished(key, result, damage, error);
        },
        Qt::QueuedConnection);
  });
  thread_->start();
  return true;
}
