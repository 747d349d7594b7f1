#pragma once
#include <QMainWindow>

#include "host/HostContext.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The window a learner or a teacher starts with: who practises, the exercises found beside the
// program (grouped, with the reason where one does not work), and Start, Ustawienia, Historia.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(HostContext& context, QWidget* parent = nullptr);

  // Asks who practises; false when nobody was chosen.
  bool ChooseUser();
  void ShowSettings();
  void StartRun();
  void ShowHistory();

  ExerciseModule* SelectedModule() const;
  QTreeWidget* modules() const { return modules_; }
  QPushButton* startButton() const { return start_; }
  QPushButton* historyButton() const { return history_; }
  // Why the selected exercise does not work, in full; hidden while it works.
  QLabel* reasonLabel() const { return reason_; }

 private:
  void FillModules();
  void UpdateUser();
  void UpdateButtons();

  HostContext& context_;
  QLabel* userLabel_;
  QTreeWidget* modules_;
  QLabel* reason_;
  QPushButton* start_;
  QPushButton* settings_;
  QPushButton* history_;
};
