/*
 * Shows, raises and activates a message box with a single OK button and focuses that button before
 * exec() starts the modal loop and waits.
 */
#include "host/StoreMessage.h"

#include <QPushButton>

int ShowFocusedMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);  // the text may quote a user's name
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.show();
  box.raise();
  box.activateWindow();
  box.button(QMessageBox::Ok)->setFocus(Qt::ActiveWindowFocusReason);
  return box.exec();
}
