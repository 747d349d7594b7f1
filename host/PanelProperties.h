#pragma once
#include <QList>
#include <QString>

class QWidget;

// The properties text of a settings page as the host reads it: "name=value; " per
// value-carrying control, sorted by name. The host knows the controls only as widgets with
// names, so the kind of each is its exact class name (a derived class is another kind).
namespace panelprops {

struct Entry {
  QString name;
  QString value;
};

enum class Kind { None, Edit, CheckBox, RadioButton, ComboBox, UpDown, RadioGroup, Container };
Kind KindOf(const QWidget* widget);

// The value the control contributes, as the page writes it.
QString ValueOf(const QWidget* control);

// Every value-carrying control under the panel, at any depth of frames and group boxes.
QString Read(const QWidget* panel);

// The entries of a properties text, in its order; pieces without "=" are dropped.
QList<Entry> Parse(const QString& text);
QString Write(QList<Entry> entries);

}  // namespace panelprops
