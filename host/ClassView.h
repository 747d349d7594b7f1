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
class ResultsStore;

// "Klasa": a teacher's view of every user of the results database: how many trainings each
// did, the last one's date, score and end level, and the trend over the last five; sortable,
// filtered by exercise, group and dates. A row opens the learner's history; the table exports to CSV.
class ClassView : public QDialog {
  Q_OBJECT
 public:
  // `module` is the exercise shown first (the one selected in the main window).
  ClassView(ResultsStore& store, const QString& module, QWidget* parent = nullptr);

  QTableWidget* table() const { return table_; }
  QComboBox* exercise() const { return exercise_; }
  QDateEdit* from() const { return from_; }
  QDateEdit* to() const { return to_; }
  const QList<classquery::Row>& rows() const { return rows_; }

  // The teacher's buttons below the table: the class list and the password, shown once set.
  void SetTeacherActions(std::function<void()> roster, std::function<void()> password, const QString& passwordText);
  void SetPasswordText(const QString& text);
  QComboBox* group() const { return group_; }

  void Refresh();
  // The history of the learner in the table's row (in its current order).
  void OpenHistory(int row);

 private:
  void Export();
  void ExerciseChanged();
  // The store's connection (a SQLite file or the shared server): the same standard SQL on both.
  QSqlDatabase Database() const;

  ResultsStore& store_;
  // The groups there are now, "every group" first.
  void FillGroups();

  QComboBox* exercise_;
  QComboBox* group_;
  QPushButton* roster_;
  QPushButton* password_;
  std::function<void()> onRoster_, onPassword_;
  QDateEdit* from_;
  QDateEdit* to_;
  QTableWidget* table_;
  QLabel* status_;
  QPushButton* history_;
  QList<classquery::Row> rows_;
};
