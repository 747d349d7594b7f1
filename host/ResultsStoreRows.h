#pragma once
// What the results store's source files share: running a bound statement and reading a user's row.
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "host/ResultsStore.h"

namespace storerows {

// Prepares and runs one statement with its values bound. A statement that fails to prepare (the
// server plans it behind a lock, or the connection is gone) keeps that error.
inline bool Exec(QSqlQuery& q, const QString& sql, const QVariantList& values = {}) {
  if (!q.prepare(sql)) return false;
  for (const QVariant& v : values) q.addBindValue(v);
  return q.exec();
}

inline constexpr const char* kUserColumns = "id, name, group_name, removed, merged_into";
inline constexpr int kMergedIntoColumn = 4;

inline ResultsStore::User ReadUser(const QSqlQuery& q) {
  ResultsStore::User user;
  user.id = q.value(0).toInt();
  user.name = q.value(1).toString();
  user.group = q.value(2).toString();
  user.removed = q.value(3).toInt() != 0;
  return user;
}

}  // namespace storerows
