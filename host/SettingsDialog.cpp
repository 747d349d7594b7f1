#include "host/SettingsDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SettingsDialog::SettingsDialog(QWidget* panel, const QString& title, QWidget* parent)
    : QDialog(parent), panel_(panel) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  if (panel != nullptr) {
    home_ = panel->parentWidget();
    homeGeometry_ = panel->geometry();
    wasHidden_ = panel->isHidden();
    homeMinimum_ = panel->minimumSize();
    homeMaximum_ = panel->maximumSize();
    panel->setParent(this);
    panel->setFixedSize(panel->size());
    layout->addWidget(panel);
    panel->show();
  } else {
    layout->addWidget(new QLabel(QStringLiteral("To ćwiczenie nie ma ustawień."), this));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Zamknij"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
  layout->addWidget(buttons);
}

SettingsDialog::~SettingsDialog() { GiveBack(); }

void SettingsDialog::done(int result) {
  // Hiding the page first lets its own check of the field being edited run.
  QDialog::done(result);
  GiveBack();
}

void SettingsDialog::GiveBack() {
  if (panel_ == nullptr) return;
  QWidget* panel = panel_;
  panel_ = nullptr;
  layout()->removeWidget(panel);
  panel->setParent(home_);
  panel->setMinimumSize(homeMinimum_);
  panel->setMaximumSize(homeMaximum_);
  panel->setGeometry(homeGeometry_);
  if (!wasHidden_) panel->show();
}
