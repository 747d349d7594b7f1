#pragma once
#include <QObject>
#include <typeinfo>

#include "support/ParList.h"

class QWidget;

// True when the object is a T itself, not a kind derived from T: its meta-object is T's, and
// so is its dynamic type (which also tells apart a subclass that declares no meta-object).
template <class T>
bool IsExactKind(const QObject* object) {
  return object != nullptr && object->metaObject() == &T::staticMetaObject && typeid(*object) == typeid(T);
}

// Fills `list` (cleared first) with one entry per value-carrying control among the children of
// `container`, named after the control: edit fields, up-down spinners, combo boxes, check boxes,
// radio buttons and radio groups. Group boxes and panels are collected recursively; every other
// kind, and every kind derived from one of these, is left out.
void CollectControlParams(const QWidget* container, LPAR& list);
