#pragma once
#include <QDialog>
#include <QList>
#include <functional>

#include "host/ClassQuery.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSqlDatabase;
class QTableWidget;
class QTimer;
class ResultsStore;
class StoreWorker;

// "Klasa": a teacher's view of every user of the results database: how many trainings each
// did, the last one's date, score and end level, and the trend over the last five; sortable,
// filtered by exercise, group and dates. A row opens the learner's history; the table exports to CSV.
class ClassView : public QDialog {
  Q_OBJECT
 public:
  // `module` is the exercise shown first (the one selected in the main window). With `worker`
  // the database is read on the worker's connection: the view says "Wczytywanie…" meanwhile,
  // "Serwer niedostępny" while the database does not answer, and reads again by itself. Without
  // it the view reads `store`'s connection at once.
  // `readWaitMs` is how long a read is waited for before the view says the database does not
  // answer.
  ClassView(ResultsStore& store, const QString& module, QWidget* parent = nullptr, StoreWorker* worker = nullptr,
            int readWaitMs = kReadWaitMs);

  static constexpr int kReadWaitMs = 10000;
  // How often a view that could not read tries again.
  static constexpr int kRetryMs = 5000;

  QLabel* status() const { return status_; }

  QTableWidget* table() const { return table_; }
  QComboBox* exercise() const { return exercise_; }
  QDateEdit* from() const { return from_; }
  QDateEdit* to() const { return to_; }
  const QList<classquery::Row>& rows() const { return rows_; }

  // The teacher's buttons below the table: the class list and the password, shown once set.
  void SetTeacherActions(std::function<void()> roster, std::function<void()> password, const QString& passwordText);
  void SetPasswordText(const QString& text);
  QComboBox* group() const { return group_; }

  // Reads the table again for the chosen exercise and dates.
  void Refresh();
  // The history of the learner in the table's row (in its current order).
  void OpenHistory(int row);
  // "Analiza zadań" over the learners of the table and its period.
  void OpenAnalysis();
  QPushButton* analysisButton() const { return analysis_; }

 private:
  // What one read gives: the exercises and the period when asked, and the rows.
  struct Read {
    QStringList exercises;
    QDate from, to;
    QList<classquery::Row> rows;
    QString error;
  };
  static Read ReadClass(const QSqlDatabase& db, const QString& module, QDate from, QDate to, const QString& group,
                        bool period, bool exercises);
  // Reads on the worker or at once; `period` also takes the exercise's whole period, and
  // `exercises` the list of exercises.
  void Load(bool period, bool exercises);
  void Show(const Read& read, bool period, bool exercises);
  void Unavailable(const QString& why, bool period, bool exercises);
  void Export();
  void ExerciseChanged();
  // The store's connection (a SQLite file or the shared server): the same standard SQL on both.
  QSqlDatabase Database() const;

  ResultsStore& store_;
  // The groups there are now, "every group" first.
  // The group filter's choices, read on the worker (or at once without one).
  void FillGroups();
  void ShowGroups(const QStringList& groups);

  QComboBox* exercise_;
  QComboBox* group_;
  QPushButton* roster_;
  QPushButton* password_;
  QPushButton* analysis_;
  std::function<void()> onRoster_, onPassword_;
  QDateEdit* from_;
  QDateEdit* to_;
  QTableWidget* table_;
  QLabel* status_;
  QPushButton* history_;
  QList<classquery::Row> rows_;
  StoreWorker* worker_;
  QTimer* bound_;
  QTimer* again_;
  int readWaitMs_;
  int reading_ = 0;  // the read whose answer counts
};
