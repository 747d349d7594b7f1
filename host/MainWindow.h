#pragma once
#include <QMainWindow>

#include "host/HostContext.h"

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
  // "Baza wyników…": a file here or a school's server; the choice is remembered.
  void ChooseDatabase();
  // Uses that database from now on, once a connection to it has been tried; false (after
  // telling the user) when it cannot be opened, and the database used so far stays. A password
  // of the target is kept on this computer when `rememberPassword`.
  bool ChangeDatabase(const StoreTarget& target, bool rememberPassword = false);

  ExerciseModule* SelectedModule() const;
  QTreeWidget* modules() const { return modules_; }
  QPushButton* startButton() const { return start_; }
  QPushButton* historyButton() const { return history_; }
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

  HostContext& context_;
  QLabel* userLabel_;
  QLabel* storeNote_;
  QTreeWidget* modules_;
  QLabel* reason_;
  QPushButton* start_;
  QPushButton* settings_;
  QPushButton* history_;
  QPushButton* class_;
};
