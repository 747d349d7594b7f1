#include "host/ResultsView.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "host/ResultsFormat.h"

ResultsView::ResultsView(const QString& heading, const RunRecord& run, const std::optional<RunRecord>& previous,
                         const QString& storeNote, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Wyniki treningu"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(heading, this);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  title->setFont(bold);
  layout->addWidget(title);

  const auto& fields = ResultFields();
  table_ = new QTableWidget(static_cast<int>(fields.size()), 2, this);
  table_->setHorizontalHeaderLabels({QStringLiteral("Ten trening"), QStringLiteral("Poprzedni trening")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(true);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setFocusPolicy(Qt::NoFocus);
  for (int row = 0; row < static_cast<int>(fields.size()); ++row) {
    const ResultField& f = fields[static_cast<size_t>(row)];
    table_->setVerticalHeaderItem(row, new QTableWidgetItem(f.label));
    table_->setItem(row, 0, new QTableWidgetItem(f.format(run)));
    table_->setItem(row, 1, new QTableWidgetItem(previous ? f.format(*previous) : QStringLiteral("—")));
    for (int col = 0; col < 2; ++col) table_->item(row, col)->setToolTip(table_->item(row, col)->text());
  }
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(table_);

  auto* note = new QLabel(storeNote, this);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Zamknij"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(820, 700);
}

void ResultsView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  table_->resizeRowsToContents();
}
