#pragma once
#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Kto ćwiczy?": type a name or pick one of the known users. The name field has the focus and
// holds `preselected` (the user who trained last on this computer), so Enter chooses that user
// and typing replaces it. The known users are listed in the Polish alphabet's order. A name that cannot be a user's is refused with the reason beside it.
class UserDialog : public QDialog {
  Q_OBJECT
 public:
  UserDialog(const QStringList& users, const QString& preselected, QWidget* parent = nullptr);
  // The name picked or typed, as it is kept.
  QString Name() const;

  QListWidget* list() const { return list_; }
  QLineEdit* edit() const { return edit_; }
  QLabel* reason() const { return reason_; }
  QPushButton* choose() const { return choose_; }

 private:
  QListWidget* list_;
  QLineEdit* edit_;
  QLabel* reason_;
  QPushButton* choose_;
};
