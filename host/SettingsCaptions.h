#pragma once
#include <QList>
#include <QString>

class QWidget;

// A run's settings text read as the settings page shows it: each value under the caption the
// page puts beside its control ("Tempo zadania: szybkie"), grouped by the page's groups, in the
// page's order. Controls the page keeps hidden, and spinners (their number is in their edit
// field), are left out; a switchable row reads as its number or "wyłączone".
struct SettingLine {
  QString group;
  QString caption;
  QString value;
};

// Without a page (or for names the page does not have) the line is the control's name.
QList<SettingLine> ReadableSettings(const QWidget* page, const QString& propertiesText);
