#include "host/SettingsDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "host/WindowFit.h"

SettingsDialog::SettingsDialog(QWidget* panel, const QString& title, QWidget* parent)
    : QDialog(parent), panel_(panel) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  QSize wanted(320, 120);
  if (panel != nullptr) {
    home_ = panel->parentWidget();
    homeGeometry_ = panel->geometry();
    wasHidden_ = panel->isHidden();
    homeMinimum_ = panel->minimumSize();
    homeMaximum_ = panel->maximumSize();
    homeAutoFill_ = panel->autoFillBackground();  // the scroll area turns it on
    panel->setFixedSize(panel->size());
    // The page keeps its size; on a small screen the dialog scrolls it.
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(panel);
    scroll_->setAlignment(Qt::AlignCenter);
    layout->addWidget(scroll_, 1);
    panel->show();
    // The key-repeat lock is the exercise's own; without a word about it a fast learner thinks
    // the keyboard lost a key.
    auto* keys = new QLabel(kKeyRepeatNote, this);
    keys->setWordWrap(true);
    keys->setMinimumWidth(1);
    layout->addWidget(keys);
    wanted = panel->size() + QSize(2 * layout->contentsMargins().left() + 4, 90 + keys->heightForWidth(panel->width()));
  } else {
    layout->addWidget(new QLabel(QStringLiteral("To ćwiczenie nie ma ustawień."), this));
  }
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QStringLiteral("&Zamknij"), QDialogButtonBox::AcceptRole);
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  windowfit::FitToScreen(this, wanted);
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
  // Cleared first, so the destructor's call after done() finds nothing to return.
  panel_ = nullptr;
  if (scroll_ != nullptr && scroll_->widget() == panel) scroll_->takeWidget();
  panel->setAutoFillBackground(homeAutoFill_);
  panel->setParent(home_);
  panel->setMinimumSize(homeMinimum_);
  panel->setMaximumSize(homeMaximum_);
  // The size limits go back first, or the fixed size would still clamp this geometry.
  panel->setGeometry(homeGeometry_);
  // setParent() hides a widget, so a page that was showing must be shown again.
  if (!wasHidden_) panel->show();
}
