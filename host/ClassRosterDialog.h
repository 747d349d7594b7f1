#pragma once
#include <QDialog>

#include "host/ResultsStore.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Uczniowie": the teacher keeps the class list: adds a list of names into a group, renames,
// merges two learners, moves them between groups, removes a learner from the lists (runs kept,
// restorable under "Usunięci") and, as a second step there, deletes them for good. Each change
// is one transaction of the store; what it refused is said below the list.
class ClassRosterDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ClassRosterDialog(ResultsStore& store, QWidget* parent = nullptr);

  // The text shown before a merge: "Zosia K. (12 treningów) → Zosia (30 treningów)".
  static QString MergeText(const QString& from, int fromTrainings, const QString& into, int intoTrainings);
  // "1 trening", "3 treningi", "12 treningów".
  static QString TrainingsText(int count);

  // The changes, as the buttons make them once the teacher has answered.
  ResultsStore::Added Add(const QString& text, bool csv, const QString& group);
  bool Rename(int userId, const QString& name);
  bool Merge(int fromId, int intoId);
  bool SetGroup(int userId, const QString& group);
  bool Remove(int userId);
  bool Restore(int userId);
  bool DeleteForGood(int userId);

  void Refresh();
  // The learner of the selected row; 0 when none is selected.
  int SelectedId() const;
  // "Usunięci" shown.
  bool ShowingRemoved() const;

  QComboBox* filter() const { return show_; }
  QTreeWidget* list() const { return list_; }
  QLabel* status() const { return status_; }
  QLabel* lookAlikes() const { return lookAlikes_; }

 private:
  void AskAdd();
  void AskRename();
  void AskMerge();
  void AskGroup();
  void AskDelete();
  void UpdateButtons();
  // Says how a change went; false passes through.
  bool Said(bool done, const QString& what);

  ResultsStore& store_;
  QList<ResultsStore::User> shown_;
  QComboBox* show_;
  QTreeWidget* list_;
  QLabel* lookAlikes_;
  QLabel* status_;
  QPushButton* add_;
  QPushButton* rename_;
  QPushButton* merge_;
  QPushButton* group_;
  QPushButton* remove_;
  QPushButton* restore_;
  QPushButton* delete_;
};
