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
  void ShowSettings();
  void StartRun();
  void ShowHistory();
  void ShowClass();

  ExerciseModule* SelectedModule() const;
  QTreeWidget* modules() const { return modules_; }
  QPushButton* startButton() const { return start_; }
  QLabel* userLabel() const { return userLabel_; }

 private:
  void FillModules();
  void UpdateUser();
  void UpdateButtons();

  HostContext& context_;
  QLabel* userLabel_;
  QTreeWidget* modules_;
  QPushButton* start_;
  QPushButton* settings_;
  QPushButton* history_;
  QPushButton* class_;
};
