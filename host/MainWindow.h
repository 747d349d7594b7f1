#pragma once
#include <QMainWindow>

#include "host/HostContext.h"

class IntegrityCheck;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The window a learner or a teacher starts with: who practises, the exercises found beside the
// program (grouped, with the reason where one does not work), and Start, Ustawienia, Historia,
// and the teacher's Klasa.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(HostContext& context, QWidget* parent = nullptr);

  // Asks who practises; false when nobody was chosen.
  bool ChooseUser();
  // The same before any main window exists: at the start the dialog is the first window, and
  // the main window is built once someone is chosen.
  static bool AskForUser(HostContext& context, QWidget* parent);
  // Opens the database at the start; a server that wants a password this computer does not
  // have (or has a wrong one for) is asked for it once when there is a window, and the password
  // is kept when the user says so.
  static bool OpenAtStart(HostContext& context, StoreTarget target, bool window);
  void ShowSettings();
  void StartRun();
  void ShowHistory();
  void ShowClass();
  // "Analiza zadań" of the selected exercise, behind the teacher's password as Klasa is.
  void ShowTaskAnalysis();
  // "Baza wyników…": a file here or a school's server; the choice is remembered. Behind the
  // teacher's password where one is set.
  void ChooseDatabase();
  // The same from any window, before a main window exists; true when a database was chosen.
  static bool PickDatabase(HostContext& context, QWidget* parent);
  // Opens that database for the context (the learner goes on as it knows them); false, after
  // telling the user, when it cannot be opened.
  // A connection to it is tried first: a wrong password or a server that does not answer leaves
  // the database in use as it is. Its password is kept on this computer when `rememberPassword`.
  static bool OpenDatabase(HostContext& context, const StoreTarget& target, QWidget* parent,
                           bool rememberPassword = false);
  // "Klasa" behind the teacher's password, with the class list and the password's button.
  static void OpenClass(HostContext& context, const QString& module, QWidget* parent);
  // Uses that database from now on (see OpenDatabase); false, after telling the user, when it
  // cannot be opened.
  bool ChangeDatabase(const StoreTarget& target, bool rememberPassword = false);
  // "Sprawdź bazę": the full check of the database, in the background; its outcome in a box.
  void CheckDatabase();
  IntegrityCheck* integrityCheck() const { return check_; }
  QPushButton* checkButton() const { return checkButton_; }

  ExerciseModule* SelectedModule() const;
  QTreeWidget* modules() const { return modules_; }
  QPushButton* startButton() const { return start_; }
  QPushButton* historyButton() const { return history_; }
  QPushButton* analysisButton() const { return analysis_; }
  // Why the selected exercise does not work, in full; hidden while it works.
  QLabel* reasonLabel() const { return reason_; }
  QLabel* userLabel() const { return userLabel_; }
  QLabel* storeNote() const { return storeNote_; }

 private:
  void FillModules();
  void UpdateUser();
  void UpdateButtons();
  // Where results go, in the status line and, when they are kept aside, above the list.
  void UpdateStore();
  // Writes what waits on this computer, on the worker, when nothing else is under way there.
  void ReplayKept();
  // The check that runs once a day, when the day's has not yet run on this computer.
  void CheckDaily();
  void Checked(const QString& key, int result, const QString& damage, const QString& error);

  HostContext& context_;
  QLabel* userLabel_;
  QLabel* storeNote_;
  QTreeWidget* modules_;
  QLabel* reason_;
  QPushButton* start_;
  QPushButton* settings_;
  QPushButton* history_;
  QPushButton* class_;
  QPushButton* analysis_;
  QPushButton* checkButton_;
  IntegrityCheck* check_;
  bool checkAsked_ = false;  // the user asked, and hears the outcome
};
