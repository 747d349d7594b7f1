/*
 * Builds a new message box for each call, blocks in exec until the user answers, and translates
 * the button Qt reports into a MessageResult. Nothing is kept between calls.
 */
#include "platform/QtMessageService.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

MessageResult QtMessageService::Show(const std::string& text, const std::string& caption,
                                     MessageIcon icon, MessageButtons buttons) {
  QMessageBox box;
  box.setText(QString::fromStdString(text));
  // Without a caption the box carries the application's name, so its title is not left blank by an
  // empty argument.
  box.setWindowTitle(caption.empty() ? QApplication::applicationName() : QString::fromStdString(caption));
  switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
  }
  switch (buttons) {
    case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::Cancel: box.setStandardButtons(QMessageBox::Cancel); break;
    case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
  }
  // exec runs its own event loop, so timers and other events are still handled while the caller
  // waits here.
  switch (box.exec()) {
    case QMessageBox::Ok: return MessageResult::Ok;
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    // Cancel arrives here, as does any code without a case above.
    default: return MessageResult::Cancel;
  }
}

}  // namespace platform
