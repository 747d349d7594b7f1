#include "host/StoreMessage.h"

#include <QPushButton>

namespace {
const QString kDetails = QStringLiteral("\nSzczegóły: ");
}

QString CauseOf(const QString& message) {
  QString cause;
  for (const QString& part : message.split(kDetails)) {
    // What follows a detail up to the next paragraph is the detail; the paragraph is kept.
    if (cause.isNull()) {
      cause = part;
      continue;
    }
    const qsizetype paragraph = part.indexOf(QStringLiteral("\n\n"));
    if (paragraph >= 0) cause += part.mid(paragraph);
  }
  return cause;
}

QString DetailsOf(const QString& message) {
  QStringList details;
  const QStringList parts = message.split(kDetails);
  for (qsizetype i = 1; i < parts.size(); ++i) details << parts[i].left(parts[i].indexOf(QStringLiteral("\n\n")));
  return details.join(u'\n');
}

int ShowFocusedMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
  QMessageBox box(icon, title, CauseOf(text), QMessageBox::Ok, parent);
  // The driver's words, often English, wait behind "Pokaż szczegóły…".
  if (const QString details = DetailsOf(text); !details.isEmpty()) {
    box.setDetailedText(QStringLiteral("Komunikat sterownika bazy danych:\n") + details);
  }
  box.setTextFormat(Qt::PlainText);  // the text may quote a user's name
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.show();
  box.raise();
  box.activateWindow();
  box.button(QMessageBox::Ok)->setFocus(Qt::ActiveWindowFocusReason);
  return box.exec();
}
