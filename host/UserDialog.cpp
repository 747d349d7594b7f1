#include "host/UserDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "host/UserNames.h"
#include "host/WindowFit.h"

UserDialog::UserDialog(const QStringList& known, const QString& preselected, QWidget* parent) : QDialog(parent) {
  QStringList users = known;
  usernames::Sort(users);
  setWindowTitle(QStringLiteral("Kto ćwiczy?"));
  auto* layout = new QVBoxLayout(this);
  auto* nameLabel = new QLabel(QStringLiteral("&Imię (wpisz nowe albo wybierz z listy):"), this);
  layout->addWidget(nameLabel);
  edit_ = new QLineEdit(this);
  edit_->setPlaceholderText(QStringLiteral("Nowy użytkownik"));
  nameLabel->setBuddy(edit_);
  layout->addWidget(edit_);
  reason_ = new QLabel(this);
  reason_->setTextFormat(Qt::PlainText);
  reason_->setWordWrap(true);
  QPalette red = reason_->palette();
  red.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
  reason_->setPalette(red);
  layout->addWidget(reason_);
  auto* listLabel = new QLabel(QStringLiteral("&Znani użytkownicy:"), this);
  layout->addWidget(listLabel);
  list_ = new QListWidget(this);
  // Names are shown as they are (a list item is never rich text), with control characters made
  // harmless; choosing one takes the name itself.
  for (const QString& name : users) {
    auto* item = new QListWidgetItem(usernames::Printable(name), list_);
    item->setData(Qt::UserRole, name);
  }
  listLabel->setBuddy(list_);
  layout->addWidget(list_, 1);
  auto* buttons = new QDialogButtonBox(this);
  choose_ = buttons->addButton(QStringLiteral("&Wybierz"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
  choose_->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto update = [this] {
    const QString why = edit_->text().isEmpty() ? QString() : usernames::Refusal(edit_->text());
    reason_->setText(why);
    reason_->setVisible(!why.isEmpty());
    choose_->setEnabled(usernames::Refusal(edit_->text()).isEmpty());
  };
  connect(list_, &QListWidget::currentItemChanged, this, [this](const QListWidgetItem* item) {
    if (item != nullptr) edit_->setText(item->data(Qt::UserRole).toString());
  });
  connect(edit_, &QLineEdit::textChanged, this, update);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    if (choose_->isEnabled()) accept();
  });
  const int at = static_cast<int>(users.indexOf(preselected));
  if (at >= 0) {
    const QSignalBlocker quiet(list_);
    list_->setCurrentRow(at);
  }
  edit_->setText(preselected);
  edit_->selectAll();
  edit_->setFocus();
  update();
  windowfit::FitToScreen(this, QSize(380, 420));
}

QString UserDialog::Name() const { return usernames::Cleaned(edit_->text()); }
