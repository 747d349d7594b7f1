/*
 * Turns the controls of a settings page into one line of text, and such text back into name and
 * value pairs. Reading walks the widget tree, collects an entry per control, then sorts and joins
 * them. The class name check decides both whether a widget is entered or read and which cast
 * fetches its value, so a new kind of control needs a case in each place.
 */
#include "host/PanelProperties.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace panelprops {
namespace {

void Collect(const QWidget* container, QList<Entry>& out) {
  for (const QObject* child : container->children()) {
    if (!child->isWidgetType()) continue;
    const auto* widget = static_cast<const QWidget*>(child);
    const Kind kind = KindOf(widget);
    if (kind == Kind::Container) {
      // Only containers are entered; buttons inside a TRadioGroup add no entries, since the group
      // gives its own value.
      Collect(widget, out);
    } else if (kind != Kind::None) {
      out.append({widget->objectName(), ValueOf(widget)});
    }
  }
}

}  // namespace

Kind KindOf(const QWidget* widget) {
  if (widget == nullptr) return Kind::None;
  const QByteArray name(widget->metaObject()->className());
  if (name == "QLineEdit") return Kind::Edit;
  if (name == "QCheckBox") return Kind::CheckBox;
  if (name == "QRadioButton") return Kind::RadioButton;
  if (name == "QComboBox") return Kind::ComboBox;
  if (name == "TUpDown") return Kind::UpDown;
  if (name == "TRadioGroup") return Kind::RadioGroup;
  if (name == "QFrame" || name == "QGroupBox") return Kind::Container;
  return Kind::None;
}

QString ValueOf(const QWidget* control) {
  switch (KindOf(control)) {
    case Kind::Edit:
      return static_cast<const QLineEdit*>(control)->text();
    case Kind::CheckBox:
    case Kind::RadioButton:
      return static_cast<const QAbstractButton*>(control)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::ComboBox:
      return static_cast<const QComboBox*>(control)->currentText();
    case Kind::UpDown:
      // Read by property name, as the class is not known here; a missing property gives 0.
      return QString::number(control->property("position").toInt());
    case Kind::RadioGroup:
      return QString::number(control->property("itemIndex").toInt());
    default:
      return QString();
  }
}

QString Read(const QWidget* panel) {
  QList<Entry> entries;
  if (panel != nullptr) Collect(panel, entries);
  return Write(entries);
}

// Entries b=2 and a=1 become "a=1; b=2; ", with the separator after the last one too. Equal names
// keep their order.
QString Write(QList<Entry> entries) {
  // Byte order of the names, as the page sorts them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.name.toUtf8() < b.name.toUtf8(); });
  QString text;
  for (const Entry& e : entries) text += e.name + u'=' + e.value + QStringLiteral("; ");
  return text;
}

QList<Entry> Parse(const QString& text) {
  QList<Entry> entries;
  for (const QString& piece : text.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
    const qsizetype eq = piece.indexOf(u'=');
    // An empty name is dropped as well. Only the first "=" splits, so "a=b=c" gives the value
    // "b=c".
    if (eq <= 0) continue;
    entries.append({piece.left(eq), piece.mid(eq + 1)});
  }
  return entries;
}

}  // namespace panelprops
