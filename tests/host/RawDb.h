#pragma once
// Direct SQL on a results database of either kind, past the store: to look at what was written,
// or to hold a lock as another program would.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <gtest/gtest.h>

#include "host/StoreTarget.h"

class RawDb {
 public:
  // The running number keeps the names apart: addDatabase with a name already in use would replace
  // the other object's connection.
  explicit RawDb(const QString& target) : name_(QStringLiteral("rawdb-%1").arg(counter()++)) {
    const StoreTarget t = StoreTarget::Parse(target);
    const bool lite = t.backend == StoreTarget::Backend::SQLite;
    QSqlDatabase db = QSqlDatabase::addDatabase(lite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name_);
    db.setDatabaseName(lite ? t.file : t.database);
    if (!lite) {
      db.setHostName(t.host);
      db.setUserName(t.user);
      db.setPassword(t.password);
    }
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
  }
  ~RawDb() {
    // The false stops database() from reopening a connection that is closed. No handle may outlive
    // removeDatabase, so the methods keep theirs local.
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
  }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  void Exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(name_));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  // The same with bound values.
  void Exec(const QString& sql, const QVariantList& values) {
    QSqlQuery q(QSqlDatabase::database(name_));
    q.prepare(sql);
    for (const QVariant& v : values) q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  // A statement the database may refuse.
  bool Try(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(name_));
    return q.exec(sql);
  }
  QVariant Value(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(name_));
    if (!q.exec(sql) || !q.next()) return QVariant();
    return q.value(0);
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  QString name_;
};
