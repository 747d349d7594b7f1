#pragma once
#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

#include "host/RunRecord.h"
#include "host/TaskAnalysis.h"

class QTabWidget;
class QTableWidget;
class QTextBrowser;
class ResultsStore;
class StoreWorker;
class QChartView;
class QLabel;
class QPushButton;

// "Historia": a user's runs of one module as a table, and a chart of the score and the end
// level over the runs. The table can be saved as CSV, the whole as a printed report (PDF). A
// second page, "Do powtórki", lists the tasks answered wrong lately and not right since.
class HistoryView : public QDialog {
  Q_OBJECT
 public:
  HistoryView(const QString& user, const QString& exercise, const QList<RunRecord>& runs, QWidget* parent = nullptr);

  QLabel* heading() const { return heading_; }
  // A line under the heading (plain text).
  void AddNote(const QString& text);
  // Shows these runs instead, with `note` under the heading in place of any before.
  void SetRuns(const QList<RunRecord>& runs, const QString& note = QString());
  QLabel* note() const { return note_; }
  // The note while the database cannot be read and only what waits on this computer shows.
  static QString UnavailableNote();
  QLabel* emptyNote() const { return empty_; }
  QTableWidget* table() const { return table_; }
  QChartView* chart() const { return chart_; }
  // "Do powtórki" over the user's last kReviewTrainings trainings of the exercise.
  static constexpr int kReviewTrainings = 10;
  QTabWidget* tabs() const { return tabs_; }
  QLabel* reviewNote() const { return reviewNote_; }
  QTextBrowser* review() const { return review_; }
  void SetReviewLoading();
  void SetReview(const QList<taskanalysis::Mistake>& tasks);
  // The list could not be read: the Polish reason.
  void SetReviewUnavailable(const QString& why);
  // The list of the user of `userId`, or while that is 0 of the user of that name (one the
  // database does not know has nothing to go over); no tasks, with the reason, when it cannot
  // be read.
  struct Review {
    std::optional<QList<taskanalysis::Mistake>> tasks;
    QString error;
  };
  static Review ReadReviewOf(ResultsStore& store, int userId, const QString& user, const QString& module);
  void ShowReview(const Review& review);
  // The same read on the worker, shown here when it answers.
  void ReadReview(StoreWorker& worker, int userId, const QString& user, const QString& module);

  // Writes the table as CSV (UTF-8 with a byte-order mark, for spreadsheets); false with a reason.
  static bool WriteCsv(const QString& path, const QList<RunRecord>& runs, QString* error);

 private:
  void Export();
  void Report();

  QString user_, exercise_;
  QList<RunRecord> runs_;
  QLabel* heading_;
  QLabel* note_;
  QTableWidget* table_;
  QChartView* chart_;
  QLabel* empty_;
  QPushButton* csv_;
  QPushButton* pdf_;
  QTabWidget* tabs_;
  QLabel* reviewNote_;
  QTextBrowser* review_;
};

// Writes UTF-8 text with a byte-order mark, whole or not at all; false with a reason.
bool WriteTextFile(const QString& path, const QString& text, QString* error);
// Asks where to save (Qt's own dialog, in Polish, from the folder used last) and writes there;
// says where the file went, or why it could not be written.
void SaveFileAs(QWidget* parent, const QString& title, const QString& suggested, const QString& filter,
                const std::function<bool(const QString& path, QString* error)>& write);
// A file name from a person's name: letters, digits and dashes only.
QString FileNamePart(const QString& name);
