/*
 * Asks who is training, with the name field as the only source of the answer. A change of the
 * current row writes into that field, each change of its text is checked again and switches the
 * choose button on or off, and Name() reads it when the dialog is done. The group box refills the
 * list through the function given to SetGroups and leaves the field alone.
 */
#include "host/UserDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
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
  auto* listRow = new QHBoxLayout();
  auto* listLabel = new QLabel(QStringLiteral("&Znani użytkownicy:"), this);
  groupLabel_ = new QLabel(QStringLiteral("&Grupa:"), this);
  group_ = new QComboBox(this);
  groupLabel_->setBuddy(group_);
  listRow->addWidget(listLabel, 1);
  listRow->addWidget(groupLabel_);
  listRow->addWidget(group_);
  groupLabel_->hide();
  group_->hide();
  layout->addLayout(listRow);
  note_ = new QLabel(this);
  note_->setTextFormat(Qt::PlainText);
  note_->setWordWrap(true);
  note_->hide();
  layout->addWidget(note_);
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
  cancel_ = buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
  choose_->setDefault(true);
  auto* teacher = new QHBoxLayout();
  database_ = new QPushButton(QStringLiteral("&Baza wyników…"), this);
  class_ = new QPushButton(QStringLiteral("&Klasa…"), this);
  for (QPushButton* b : {database_, class_}) {
    // Push buttons in a dialog are auto-default, so a focused one would take Enter over from the
    // choose button; these two leave it there.
    b->setAutoDefault(false);
    teacher->addWidget(b);
  }
  teacher->addStretch();
  layout->addLayout(teacher);
  layout->addWidget(buttons);
  connect(database_, &QPushButton::clicked, this, &UserDialog::databaseAsked);
  connect(class_, &QPushButton::clicked, this, &UserDialog::classAsked);
  connect(group_, &QComboBox::currentIndexChanged, this, [this] {
    if (namesOf_) ShowNames(namesOf_(group_->currentData().toString()));
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto update = [this] {
    // An empty field disables the choose button without showing a reason, since nothing has been
    // typed yet. A field holding only blanks is not empty here, so it does show the refusal.
    const QString why = edit_->text().isEmpty() ? QString() : usernames::Refusal(edit_->text());
    reason_->setText(why);
    reason_->setVisible(!why.isEmpty());
    choose_->setEnabled(usernames::Refusal(edit_->text()).isEmpty());
  };
  connect(list_, &QListWidget::currentItemChanged, this, [this](const QListWidgetItem* item) {
    if (item != nullptr) edit_->setText(item->data(Qt::UserRole).toString());
  });
  connect(edit_, &QLineEdit::textChanged, this, update);
  // A double click accepts only what the choose button would, so a listed name that Refusal turns
  // down does not get through.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    if (choose_->isEnabled()) accept();
  });
  // `users` is the sorted copy the rows were built from, so the index is also the row: Ola among
  // Adam, Ola and Zofia is row 1. An unlisted name gives -1 and no row is selected.
  const int at = static_cast<int>(users.indexOf(preselected));
  if (at >= 0) {
    const QSignalBlocker quiet(list_);
    list_->setCurrentRow(at);
  }
  edit_->setText(preselected);
  edit_->selectAll();
  edit_->setFocus();
  // Called by hand because an empty `preselected` leaves the text unchanged: textChanged is then
  // not emitted, and the choose button would stay enabled.
  update();
  windowfit::FitToScreen(this, QSize(380, 420));
}

void UserDialog::ShowNames(const QStringList& known) {
  QStringList names = known;
  usernames::Sort(names);
  // Blocked so that emptying and refilling the list does not touch the name being typed.
  const QSignalBlocker quiet(list_);
  list_->clear();
  list_->addItems(names);
}

void UserDialog::SetGroups(const QStringList& groups, std::function<QStringList(const QString&)> namesOf) {
  namesOf_ = std::move(namesOf);
  const QString chosen = group_->currentData().toString();
  {
    // Without this, clearing and refilling the box would ask for names at each index change; the
    // list is filled once, at the end.
    const QSignalBlocker quiet(group_);
    group_->clear();
    group_->addItem(QStringLiteral("wszyscy"), QString());
    for (const QString& g : groups) group_->addItem(g, g);
    // The earlier choice is kept if it still exists. When group 5a is gone, findData gives -1 and
    // the box falls back to row 0, everyone.
    group_->setCurrentIndex(std::max(0, group_->findData(chosen)));
  }
  groupLabel_->setVisible(!groups.isEmpty());
  group_->setVisible(!groups.isEmpty());
  if (namesOf_) ShowNames(namesOf_(group_->currentData().toString()));
}

QString UserDialog::UnansweredNote() {
  return QStringLiteral("Baza wyników nie odpowiada: lista może być niepełna. Można wpisać imię.");
}

void UserDialog::SetNote(const QString& note) {
  note_->setText(note);
  note_->setVisible(!note.isEmpty());
}

// Cleaned just as Refusal cleans it, so the name returned is the one that was checked: " Ola "
// gives "Ola".
QString UserDialog::Name() const { return usernames::Cleaned(edit_->text()); }
