#pragma once
#include <QDialog>
#include <optional>

#include "host/RunRecord.h"
#include "host/TaskAnswer.h"

class QLabel;
class QTextBrowser;
class QTableWidget;
class QToolButton;

// "Wyniki treningu": what a learner reads at a glance (the score, right answers out of the
// tasks done, the level from → to, the working time), each beside the previous training with a
// mark for better or worse; "Błędy w tym treningu", the tasks not right at the first try; under
// "Szczegóły" the whole record, its settings under the settings
// page's own captions; and a line that says whether the run was stored.
class ResultsView : public QDialog {
  Q_OBJECT
 public:
  // `settingsPage` is the module's page, for the captions of the settings (may be null).
  ResultsView(const QString& heading, const RunRecord& run, const std::optional<RunRecord>& previous,
              const QString& storeNote, const QWidget* settingsPage = nullptr, QWidget* parent = nullptr);

  QLabel* heading() const { return heading_; }
  // The summary's cell: row 0 score, 1 right answers, 2 levels, 3 working time; column 0 this
  // run, 1 the previous one, 2 the mark.
  QLabel* summary(int row, int column) const;
  QTableWidget* details() const { return details_; }
  QToolButton* detailsButton() const { return detailsButton_; }
  // Where the run went: "Zapisywanie wyniku…" while the save is under way, then its outcome
  // (the cause shown, the driver's details in its tip).
  QLabel* storeNote() const { return storeNote_; }
  void SetStoreNote(const QString& note);

  // "Błędy w tym treningu" from the answers the module reported; none reported (a module that
  // does not report them, a run without tasks) leaves the section out.
  void SetAnswers(const QList<TaskAnswer>& answers);
  QLabel* mistakesNote() const { return mistakesNote_; }
  QTextBrowser* mistakes() const { return mistakes_; }

  // The summary's texts, for the window and the printed report alike.
  struct Line {
    QString label, now, before, mark;
    int direction = 0;  // +1 better, -1 worse, 0 the same or not comparable
  };
  static QList<Line> Summary(const RunRecord& run, const std::optional<RunRecord>& previous);

 private:
  QLabel* heading_;
  QList<QList<QLabel*>> summary_;
  QTableWidget* details_;
  QToolButton* detailsButton_;
  QLabel* storeNote_;
  QWidget* mistakesSection_;
  QLabel* mistakesNote_;
  QTextBrowser* mistakes_;
};
