#include "host/HistoryView.h"

#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

#include "host/ResultsFormat.h"

namespace {

QChartView* MakeChart(const QList<RunRecord>& runs, QWidget* parent) {
  auto* chart = new QChart();
  auto* score = new QLineSeries(chart);
  score->setName(QStringLiteral("Wynik"));
  auto* level = new QLineSeries(chart);
  level->setName(QStringLiteral("Poziom końcowy"));
  double maxScore = 10;
  int maxLevel = 1;
  for (int i = 0; i < runs.size(); ++i) {
    score->append(i + 1, runs[i].Score);
    level->append(i + 1, runs[i].LevelStop);
    maxScore = std::max(maxScore, static_cast<double>(runs[i].Score));
    maxLevel = std::max(maxLevel, runs[i].LevelStop);
  }
  for (QLineSeries* s : {score, level}) s->setPointsVisible(true);
  chart->addSeries(score);
  chart->addSeries(level);

  auto* x = new QValueAxis(chart);
  x->setTitleText(QStringLiteral("Trening"));
  x->setLabelFormat(QStringLiteral("%.0f"));
  x->setRange(runs.size() > 1 ? 1 : 0, std::max<qsizetype>(runs.size(), 2));
  x->setTickCount(static_cast<int>(std::clamp<qsizetype>(runs.size(), 2, 11)));
  auto* y = new QValueAxis(chart);
  y->setTitleText(QStringLiteral("Wynik"));
  y->setRange(0, std::max(100.0, maxScore));
  y->setTickCount(6);
  y->applyNiceNumbers();
  y->setLabelFormat(QStringLiteral("%.0f"));
  auto* levels = new QValueAxis(chart);
  levels->setTitleText(QStringLiteral("Poziom"));
  levels->setRange(0, maxLevel + 1);
  levels->setTickCount(6);
  levels->applyNiceNumbers();
  levels->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  chart->addAxis(levels, Qt::AlignRight);
  score->attachAxis(x);
  score->attachAxis(y);
  level->attachAxis(x);
  level->attachAxis(levels);
  chart->setTitle(QStringLiteral("Wynik i poziom końcowy kolejnych treningów"));
  chart->legend()->setAlignment(Qt::AlignBottom);

  auto* view = new QChartView(chart, parent);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumHeight(340);
  return view;
}

}  // namespace

HistoryView::HistoryView(const QString& heading, const QList<RunRecord>& runs, QWidget* parent)
    : QDialog(parent), runs_(runs) {
  setWindowTitle(QStringLiteral("Historia treningów"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(heading, this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  chart_ = MakeChart(runs, splitter);
  const QStringList header = HistoryHeader();
  table_ = new QTableWidget(static_cast<int>(runs.size()), static_cast<int>(header.size()), splitter);
  table_->setHorizontalHeaderLabels(header);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int row = 0; row < runs.size(); ++row) {
    const QStringList cells = HistoryRow(runs[row]);
    for (int col = 0; col < cells.size(); ++col) table_->setItem(row, col, new QTableWidgetItem(cells[col]));
  }
  table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table_->resizeColumnsToContents();
  splitter->addWidget(chart_);
  splitter->addWidget(table_);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  layout->addWidget(splitter);
  if (runs.isEmpty()) layout->addWidget(new QLabel(QStringLiteral("Ten użytkownik nie ma jeszcze treningów."), this));

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* csv = buttons->addButton(QStringLiteral("Eksportuj do CSV…"), QDialogButtonBox::ActionRole);
  csv->setEnabled(!runs.isEmpty());
  QPushButton* close = buttons->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
  connect(csv, &QPushButton::clicked, this, &HistoryView::Export);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(980, 720);
}

bool HistoryView::WriteCsv(const QString& path, const QList<RunRecord>& runs, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error != nullptr) *error = file.errorString();
    return false;
  }
  file.write("\xEF\xBB\xBF");
  file.write(HistoryCsv(runs).toUtf8());
  if (!file.commit()) {
    if (error != nullptr) *error = file.errorString();
    return false;
  }
  return true;
}

void HistoryView::Export() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Eksport historii"),
                                                    QStringLiteral("historia.csv"),
                                                    QStringLiteral("Pliki CSV (*.csv)"));
  if (path.isEmpty()) return;
  QString error;
  if (!WriteCsv(path, runs_, &error)) {
    QMessageBox::warning(this, QStringLiteral("Eksport historii"),
                         QStringLiteral("Nie można zapisać pliku „%1”: %2").arg(path, error));
  }
}
