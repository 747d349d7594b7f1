#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Kto ćwiczy?": type a name or pick one of the known users. The name field has the focus and
// holds `preselected` (the user who trained last on this computer), so Enter chooses that user
// and typing replaces it. The known users are listed in the Polish alphabet's order. A name that
// cannot be a user's is refused with the reason beside it. The list may show one group only.
// "Baza wyników…" and "Klasa…" are the teacher's way in without choosing a learner; Esc still
// closes the dialog (and, at the start, the program).
class UserDialog : public QDialog {
  Q_OBJECT
 public:
  UserDialog(const QStringList& users, const QString& preselected, QWidget* parent = nullptr);
  // The name picked or typed, as it is kept.
  QString Name() const;
  // The groups to choose from ("wszyscy" first; hidden without any) and the names of each.
  void SetGroups(const QStringList& groups, std::function<QStringList(const QString&)> namesOf);
  // A line above the list, e.g. UnansweredNote(); empty: none.
  void SetNote(const QString& note);
  // The line for a database that did not answer with the list in time.
  static QString UnansweredNote();
  QLabel* note() const { return note_; }

  QComboBox* group() const { return group_; }
  QPushButton* database() const { return database_; }
  QPushButton* klass() const { return class_; }
  // The button that Esc presses: "Anuluj", or "Zakończ" where closing the dialog ends the program.
  QPushButton* cancel() const { return cancel_; }

 signals:
  void databaseAsked();
  void classAsked();

 public:
  QListWidget* list() const { return list_; }
  QLineEdit* edit() const { return edit_; }
  QLabel* reason() const { return reason_; }
  QPushButton* choose() const { return choose_; }

 private:
  void ShowNames(const QStringList& known);

  QComboBox* group_;
  QLabel* groupLabel_;
  QPushButton* database_;
  QPushButton* class_;
  QPushButton* cancel_;
  std::function<QStringList(const QString&)> namesOf_;
  QListWidget* list_;
  QLineEdit* edit_;
  QLabel* reason_;
  QLabel* note_;
  QPushButton* choose_;
};
