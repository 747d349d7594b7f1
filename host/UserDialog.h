#pragma once
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;

// "Kto ćwiczy?": pick one of the known users or type a new name.
class UserDialog : public QDialog {
  Q_OBJECT
 public:
  UserDialog(const QStringList& users, const QString& current, QWidget* parent = nullptr);
  // The name picked or typed, trimmed.
  QString Name() const;

  QListWidget* list() const { return list_; }
  QLineEdit* edit() const { return edit_; }

 private:
  QListWidget* list_;
  QLineEdit* edit_;
};
