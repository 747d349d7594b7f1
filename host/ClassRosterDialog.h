#pragma once
#include <QDialog>
#include <QHash>

#include <functional>

#include "host/ResultsStore.h"

class QComboBox;
class QTimer;
class StoreWorker;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Uczniowie": the teacher keeps the class list: adds a list of names into a group, renames,
// merges two learners, moves them between groups, removes a learner from the lists (runs kept,
// restorable under "Usunięci") and, as a second step there, deletes them for good. Each change
// is one transaction of the store; what it refused is said below the list.
// With `worker` the list is read and changed on the worker's connection: the buttons wait
// meanwhile ("Wczytywanie…" while the list is read), and a database that does not answer within
// `waitMs` is said below the list. Without it `store`'s connection is used at once.
class ClassRosterDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ClassRosterDialog(ResultsStore& store, QWidget* parent = nullptr, StoreWorker* worker = nullptr,
                             int waitMs = kWaitMs);

  static constexpr int kWaitMs = 10000;

  // The text shown before a merge: "Zosia K. (12 treningów) → Zosia (30 treningów)".
  static QString MergeText(const QString& from, int fromTrainings, const QString& into, int intoTrainings);
  // "1 trening", "3 treningi", "12 treningów".
  static QString TrainingsText(int count);

  // The changes, as the buttons make them once the teacher has answered; how each went is said
  // in status() once the store has answered.
  void Add(const QString& text, bool csv, const QString& group);
  void Rename(int userId, const QString& name);
  void Merge(int fromId, int intoId);
  void SetGroup(int userId, const QString& group);
  void Remove(int userId);
  void Restore(int userId);
  void DeleteForGood(int userId);

  void Refresh();
  // A request to the worker is under way: the buttons wait for it.
  bool Busy() const { return busy_; }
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
  // What the list shows, read in one go after each change.
  struct Roster {
    QString error;  // empty: read
    QStringList groups;
    QList<ResultsStore::User> users;  // everyone on the lists, for a merge
    QList<ResultsStore::User> shown;
    QHash<int, int> trainings;
    QList<ResultsStore::LookAlike> lookAlikes;
  };
  struct Answer {
    QString said;  // how the change went; empty without one
    Roster roster;
  };
  // What a change did: done, and the line for it (the store's error said otherwise).
  using Change = std::function<std::pair<bool, QString>(ResultsStore&)>;
  static Roster ReadRoster(ResultsStore& store, const QString& group, bool removed);
  // Makes `change` (none: only reads) and reads the list again, on the worker or at once.
  void Request(Change change);
  void Show(const Answer& answer);

  ResultsStore& store_;
  StoreWorker* worker_;
  int waitMs_;
  QTimer* bound_;
  int asked_ = 0;  // the latest request; an older one's answer is not shown
  bool busy_ = false;
  QString before_;  // the line below the list before "Wczytywanie…"
  QStringList groups_;
  QList<ResultsStore::User> users_;
  QHash<int, int> trainings_;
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
