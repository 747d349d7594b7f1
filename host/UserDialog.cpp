#include "host/UserDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

UserDialog::UserDialog(const QStringList& users, const QString& current, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Kto ćwiczy?"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Wybierz swoje imię z listy albo wpisz nowe:"), this));
  list_ = new QListWidget(this);
  list_->addItems(users);
  layout->addWidget(list_);
  edit_ = new QLineEdit(this);
  edit_->setPlaceholderText(QStringLiteral("Nowy użytkownik"));
  edit_->setMaxLength(80);
  layout->addWidget(edit_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Wybierz"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto update = [this, buttons] { buttons->button(QDialogButtonBox::Ok)->setEnabled(!Name().isEmpty()); };
  connect(list_, &QListWidget::currentTextChanged, this, [this, update](const QString& name) {
    if (!name.isEmpty()) edit_->setText(name);
    update();
  });
  connect(edit_, &QLineEdit::textChanged, this, update);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  const int at = users.indexOf(current);
  if (at >= 0) list_->setCurrentRow(at);
  update();
  resize(340, 360);
}

QString UserDialog::Name() const { return edit_->text().trimmed(); }
