#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// Puts a settings page back into the state a properties text records, control by control and
// the way a user would: boxes are clicked, edit fields are entered, typed into and left so that
// the page's own checks and follow-ups run. A name the page does not have, or a value the page
// would refuse (a number outside its spinner's range, an item the list lacks, a box the user
// cannot reach), is skipped and the control keeps its value.
struct RestoreReport {
  QStringList applied;  // names whose value was set (or already matched)
  QStringList skipped;  // "name: why"
};

RestoreReport RestoreSettings(QWidget* panel, const QString& propertiesText);
