#pragma once
#include <QDialog>

#include "host/StoreTarget.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSettings;
class QSpinBox;

// "Baza wyników": where this computer keeps its results, a file here or a school's PostgreSQL
// server. The choice is remembered per computer without any password; a password typed here is
// kept, when asked, in the desktop's secret store or the PostgreSQL password file.
class DatabaseDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DatabaseDialog(const StoreTarget& current, QWidget* parent = nullptr);
  // The target as chosen, with the password typed for this session.
  StoreTarget Target() const;

  QRadioButton* fileChoice() const { return file_; }
  QRadioButton* serverChoice() const { return server_; }
  QLineEdit* path() const { return path_; }
  QLineEdit* host() const { return host_; }
  QSpinBox* port() const { return port_; }
  QLineEdit* database() const { return database_; }
  QLineEdit* user() const { return user_; }
  QLineEdit* password() const { return password_; }
  QCheckBox* rememberPassword() const { return remember_; }
  QLabel* origin() const { return origin_; }
  // Which database applies and why (DatabaseChoice::Why).
  void ShowOrigin(const QString& why);

  // The remembered choice of this computer (empty when there is none), and remembering one.
  static QString Remembered(QSettings& settings);
  static void Remember(QSettings& settings, const StoreTarget& target);
  static void Forget(QSettings& settings);

 private:
  void Browse();
  void UpdateFields();

  QRadioButton* file_;
  QRadioButton* server_;
  QLineEdit* path_;
  QLineEdit* host_;
  QSpinBox* port_;
  QLineEdit* database_;
  QLineEdit* user_;
  QLineEdit* password_;
  QCheckBox* remember_;
  QLabel* origin_;
};
