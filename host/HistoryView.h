#pragma once
#include <QDialog>
#include <QList>

#include "host/RunRecord.h"

class QTableWidget;
class QChartView;

// "Historia": a user's runs of one module as a table, and a chart of the score and the last
// level over the runs. The table can be saved as CSV.
class HistoryView : public QDialog {
  Q_OBJECT
 public:
  HistoryView(const QString& heading, const QList<RunRecord>& runs, QWidget* parent = nullptr);

  QTableWidget* table() const { return table_; }
  QChartView* chart() const { return chart_; }
  // Writes the table as CSV (UTF-8 with a byte-order mark, for spreadsheets); false with a reason.
  static bool WriteCsv(const QString& path, const QList<RunRecord>& runs, QString* error);

 private:
  void Export();

  QList<RunRecord> runs_;
  QTableWidget* table_;
  QChartView* chart_;
};
