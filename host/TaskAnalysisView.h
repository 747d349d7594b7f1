#pragma once
#include <QDate>
#include <QDialog>
#include <QList>
#include <QStringList>

#include "host/TaskAnalysis.h"

class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTimer;
class ResultsStore;
class StoreWorker;

// "Analiza zadań", for a teacher: what the learners' answers say about each task of an exercise
// and about each level of its two parts: how many answered it, how many right at the first try,
// in what time, which wrong word drew them most, and the tasks and levels that look wrong
// (taskflags). The table sorts by any column and exports to CSV; a chart shows the levels.
class TaskAnalysisView : public QDialog {
  Q_OBJECT
 public:
  // A choice of learners that the opening window offers first (those Klasa shows).
  struct Learners {
    QString label;
    QList<int> ids;
  };
  // `given` come first, then every learner and each group. An invalid `from` starts from the
  // exercise's whole period. With `worker` the analysis is computed there at once and on every
  // change of the choice, "Liczę…" meanwhile; without it the view shows what SetAnalysis gives.
  TaskAnalysisView(const QString& module, const QString& title, const QList<Learners>& given, QDate from, QDate to,
                   QWidget* parent = nullptr, StoreWorker* worker = nullptr, int readWaitMs = kReadWaitMs);

  // Computing over a whole class's answers may take a while before it counts as no answer.
  static constexpr int kReadWaitMs = 30000;

  // The marks beside the task, so that a flagged task reads at a glance; the figures after them.
  enum Column {
    kPart, kLevel, kPlace, kText, kRightWord, kFlags, kShown, kFirstRight, kMedian, kTopWrong, kTopWrongShare,
    kColumns
  };

  void SetGroups(const QStringList& groups);
  void SetComputing();
  void SetAnalysis(const taskanalysis::Analysis& analysis);
  // Nothing could be computed: the Polish reason.
  void SetUnavailable(const QString& why);
  // Writes taskanalysis::Csv of what is shown (UTF-8 with a byte order mark); false with a reason.
  bool WriteCsv(const QString& path, QString* error) const;

  QComboBox* learners() const { return learners_; }
  QDateEdit* from() const { return from_; }
  QDateEdit* to() const { return to_; }
  QLabel* status() const { return status_; }
  QLabel* minimumNote() const { return minimum_; }
  QLabel* emptyNote() const { return empty_; }
  QTableWidget* table() const { return table_; }
  QChartView* chart() const { return chart_; }
  QPushButton* exportButton() const { return csv_; }

  // The chart of the levels: the share right at the first try per level, one line for each part,
  // a level easier than the one below marked.
  static QChart* LevelChart(const QList<taskanalysis::Level>& levels);

 private:
  struct Choice {
    QList<int> ids;   // listed: these learners
    QString group;    // else a group's learners, or everyone when empty
    bool listed = false;
  };
  struct Computed {
    std::optional<taskanalysis::Analysis> analysis;
    QString error;
    QDate from, to;
  };
  static Computed ComputeOn(ResultsStore& store, taskanalysis::Filter filter, const Choice& choice, bool period);
  // On the worker; the exercise's whole period first, while no dates are given or chosen.
  void Compute();
  void Export();
  void FitColumns();

  QString module_;
  QList<Choice> choices_;
  QComboBox* learners_;
  QDateEdit* from_;
  QDateEdit* to_;
  QLabel* status_;
  QLabel* minimum_;
  QLabel* empty_;
  QSplitter* splitter_;
  QTableWidget* table_;
  QChartView* chart_;
  QPushButton* csv_;
  StoreWorker* worker_;
  QTimer* bound_;
  int readWaitMs_;
  int asking_ = 0;  // the computation whose answer counts
  bool periodKnown_ = false;
  std::optional<taskanalysis::Analysis> analysis_;
  QList<int> widths_;  // each column's as its contents want it, without the sort mark
};
