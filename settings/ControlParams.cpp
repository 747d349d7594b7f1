/*
 * Turns the value-carrying controls of a page into a flat list of name and value texts. A walk
 * over the direct children picks the way to read each one by its exact class, and a group box or
 * frame goes through the same function again, its entries being merged into what was collected so
 * far. The result is not sorted by name; ParamListToText does that when the text is made.
 */
#include "settings/ControlParams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>

#include "platform/RadioGroup.h"
#include "platform/UpDown.h"

namespace {

const char* Flag(bool on) { return on ? "1" : "0"; }

}  // namespace

void CollectControlParams(const QWidget* container, LPAR& list) {
  list.clear();
  if (container == nullptr) return;
  for (const QObject* child : container->children()) {
    // The exact kind decides; a derived kind is another kind. Each cast below follows a test
    // of the exact kind, so it names the object's real class.
    const std::string name = child->objectName().toStdString();
    if (IsExactKind<QLineEdit>(child)) {
      list.push_back({name, static_cast<const QLineEdit*>(child)->text().toStdString()});
    } else if (IsExactKind<TUpDown>(child)) {
      list.push_back({name, std::to_string(static_cast<const TUpDown*>(child)->position())});
    } else if (IsExactKind<QComboBox>(child)) {
      list.push_back({name, static_cast<const QComboBox*>(child)->currentText().toStdString()});
    } else if (IsExactKind<QCheckBox>(child)) {
      list.push_back({name, Flag(static_cast<const QCheckBox*>(child)->isChecked())});
    } else if (IsExactKind<QRadioButton>(child)) {
      list.push_back({name, Flag(static_cast<const QRadioButton*>(child)->isChecked())});
    } else if (IsExactKind<TRadioGroup>(child)) {
      list.push_back({name, std::to_string(static_cast<const TRadioGroup*>(child)->itemIndex())});
    } else if (IsExactKind<QGroupBox>(child) || IsExactKind<QFrame>(child)) {
      // A separate list is needed because the recursive call clears the one it gets; passing
      // `list` would drop the entries already collected.
      LPAR inner;
      CollectControlParams(static_cast<const QWidget*>(child), inner);
      MergeParamLists(list, inner);
    }
  }
}
