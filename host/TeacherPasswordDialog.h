#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TeacherGate;

// The teacher's password: asked for before what only a teacher sees ("Hasło nauczyciela"), or
// set ("Ustaw hasło nauczyciela", typed twice). Asked, it lets in only through the gate, which
// counts wrong tries and makes the next one wait.
class TeacherPasswordDialog : public QDialog {
  Q_OBJECT
 public:
  // Asks for the password kept as `kept`.
  TeacherPasswordDialog(TeacherGate& gate, const QString& kept, QWidget* parent = nullptr);
  // Sets a new one.
  explicit TeacherPasswordDialog(QWidget* parent = nullptr);

  // The new password as typed (set only).
  QString NewPassword() const;
  // Shows what the gate says now (the seconds left to wait); a timer calls it every second.
  void Refresh();

  QLineEdit* password() const { return password_; }
  QLineEdit* repeat() const { return repeat_; }
  QLabel* message() const { return message_; }
  QPushButton* ok() const { return ok_; }

 private:
  void Build(bool setting);
  void Try();
  void CheckNew();

  TeacherGate* gate_ = nullptr;
  QString kept_;
  QLineEdit* password_ = nullptr;
  QLineEdit* repeat_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* ok_ = nullptr;
  QTimer* tick_ = nullptr;
};
