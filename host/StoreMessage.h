#pragma once
#include <QMessageBox>
#include <QString>

// A message box that takes the keyboard as it appears, even when no window of the program is
// shown yet (at start): Enter or Esc answer it without a mouse.
int ShowFocusedMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);
