#pragma once
#include <QTableWidgetItem>
#include <QVariant>

#include "host/UserNames.h"

// A table cell that sorts by the value behind its text: numbers as numbers, names and words in
// the Polish alphabet's order.
class SortItem : public QTableWidgetItem {
 public:
  SortItem(const QString& text, const QVariant& key) : QTableWidgetItem(text) { setData(Qt::UserRole, key); }
  bool operator<(const QTableWidgetItem& other) const override {
    const QVariant a = data(Qt::UserRole);
    const QVariant b = other.data(Qt::UserRole);
    if (a.typeId() == QMetaType::QString) return usernames::Before(a.toString(), b.toString());
    return a.toDouble() < b.toDouble();
  }
};
