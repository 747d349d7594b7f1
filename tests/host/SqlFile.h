#pragma once
// Direct SQL on a database file, past the store: to lay out old versions, damage or rig files.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

class SqlFile {
 public:
  explicit SqlFile(const std::string& path) : name_(QStringLiteral("sqlfile-%1").arg(counter()++)) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(QString::fromStdString(path));
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
  }
  ~SqlFile() {
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
  }
  void Exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(name_));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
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
