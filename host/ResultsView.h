#pragma once
#include <QDialog>
#include <optional>

#include "host/RunRecord.h"

class QTableWidget;

// "Wyniki treningu": every field of the run's record beside the same user's previous run, and
// a line that says whether the run was stored.
class ResultsView : public QDialog {
  Q_OBJECT
 public:
  ResultsView(const QString& heading, const RunRecord& run, const std::optional<RunRecord>& previous,
              const QString& storeNote, QWidget* parent = nullptr);

  QTableWidget* table() const { return table_; }

 protected:
  // Rows take their heights once the columns have their widths.
  void showEvent(QShowEvent* event) override;

 private:
  QTableWidget* table_;
};
