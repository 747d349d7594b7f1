#pragma once
#include <QMessageBox>
#include <QString>

// A message box that takes the keyboard as it appears, even when no window of the program is
// shown yet (at start): Enter or Esc answer it without a mouse.
int ShowFocusedMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);

// A store message is a Polish cause, then the driver's own text (often English) on a line of
// its own after "Szczegóły: ". The cause is what a window shows; the driver's text only behind
// a button or in a tooltip.
QString CauseOf(const QString& message);
QString DetailsOf(const QString& message);
