/*
 * Builds and sets up small widgets that several views share. The widgets belong to the given
 * parent, while the layout from PeriodRow has no owner until the caller adds it to another.
 */
#include "host/ViewParts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>

#include <utility>

namespace viewparts {

QLabel* Line(const QString& text, QWidget* parent, bool bold) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  // Lets a layout squeeze the label below its longest word, which word wrap alone would not allow.
  label->setMinimumWidth(1);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

// Both `from` and `to` must point to a variable, as each receives its new edit unconditionally.
QHBoxLayout* PeriodRow(QWidget* parent, QDateEdit** from, QDateEdit** to) {
  auto* row = new QHBoxLayout();
  for (auto [edit, caption] : {std::pair{from, "&Od:"}, std::pair{to, "&Do:"}}) {
    *edit = new QDateEdit(parent);
    (*edit)->setCalendarPopup(true);
    (*edit)->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    // The buddy makes the caption's underlined letter move the focus to its date edit.
    label->setBuddy(*edit);
    row->addWidget(label);
    row->addWidget(*edit);
  }
  row->addStretch();
  return row;
}

void ReadOnlyRows(QTableWidget* table) {
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->setVisible(false);
}

}  // namespace viewparts
