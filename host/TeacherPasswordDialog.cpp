/*
 * One dialog with two uses, chosen by the constructor: asking for the teacher's password, or
 * setting a new one. When asking, Try hands the text to the gate and a timer keeps the fields in
 * step with the gate's wait. When setting, CheckNew runs on each change and the caller takes
 * NewPassword after the dialog is accepted.
 */
#include "host/TeacherPasswordDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "host/TeacherGate.h"
#include "host/TeacherPassword.h"
#include "host/WindowFit.h"

TeacherPasswordDialog::TeacherPasswordDialog(TeacherGate& gate, const QString& kept, QWidget* parent)
    : QDialog(parent), gate_(&gate), kept_(kept) {
  // Build comes first, since Refresh uses the button, field and message it makes.
  Build(false);
  // The wait counts down by the program's clock, looked at every second.
  tick_ = new QTimer(this);
  tick_->setInterval(1000);
  connect(tick_, &QTimer::timeout, this, &TeacherPasswordDialog::Refresh);
  tick_->start();
  // Called at once, not left to the first tick: the gate outlives the dialog, so a wait begun in
  // an earlier one may still be running.
  Refresh();
}

TeacherPasswordDialog::TeacherPasswordDialog(QWidget* parent) : QDialog(parent) {
  Build(true);
  CheckNew();
}

void TeacherPasswordDialog::Build(bool setting) {
  setWindowTitle(setting ? QStringLiteral("Ustaw hasło nauczyciela") : QStringLiteral("Hasło nauczyciela"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(setting ? QStringLiteral("Hasło chroni „Klasa”, zarządzanie klasą, „Baza wyników…” i historię "
                                                    "innych uczniów na każdym komputerze tej bazy wyników.")
                                   : QStringLiteral("To może otworzyć tylko nauczyciel."),
                           this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* form = new QFormLayout();
  password_ = new QLineEdit(this);
  password_->setEchoMode(QLineEdit::Password);
  form->addRow(setting ? QStringLiteral("&Nowe hasło:") : QStringLiteral("&Hasło nauczyciela:"), password_);
  if (setting) {
    repeat_ = new QLineEdit(this);
    repeat_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("&Powtórz hasło:"), repeat_);
  }
  layout->addLayout(form);
  message_ = new QLabel(this);
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  message_->setStyleSheet(QStringLiteral("color: #b00000"));
  layout->addWidget(message_);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(setting ? QStringLiteral("&Ustaw") : QStringLiteral("&Otwórz"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
  ok_->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  if (setting) {
    // Accepting closes the dialog with no further check; it relies on CheckNew keeping the button
    // disabled while the passwords are unfit.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(password_, &QLineEdit::textChanged, this, &TeacherPasswordDialog::CheckNew);
    connect(repeat_, &QLineEdit::textChanged, this, &TeacherPasswordDialog::CheckNew);
  } else {
    connect(buttons, &QDialogButtonBox::accepted, this, &TeacherPasswordDialog::Try);
  }
  password_->setFocus();
  windowfit::FitToScreen(this, QSize(400, 200));
}

QString TeacherPasswordDialog::NewPassword() const { return password_->text(); }

void TeacherPasswordDialog::Try() {
  const TeacherGate::Answer answer = gate_->Try(password_->text(), kept_);
  password_->clear();
  if (answer == TeacherGate::Answer::Open) {
    accept();
    return;
  }
  Refresh();
  // The first and second wrong tries show this text. After the third the wait is already running,
  // and the countdown Refresh has just written must stay.
  if (answer == TeacherGate::Answer::Wrong && gate_->SecondsToWait() == 0) message_->setText(QStringLiteral("Złe hasło."));
}

void TeacherPasswordDialog::Refresh() {
  if (gate_ == nullptr) return;
  const int wait = gate_->SecondsToWait();
  // Both are locked during the wait and come back on the first tick that finds it over.
  ok_->setEnabled(wait == 0);
  password_->setEnabled(wait == 0);
  if (wait > 0) {
    message_->setText(QStringLiteral("Trzy złe próby. Następna za %1 s.").arg(wait));
  } else if (message_->text().startsWith(QStringLiteral("Trzy"))) {
    // The countdown is known by its first word, so only it is cleared and the wrong password
    // message survives the ticks. Rewording the countdown means changing the test too.
    message_->clear();
    // The field lost the focus when it was disabled.
    password_->setFocus();
  }
}

void TeacherPasswordDialog::CheckNew() {
  QString why = teacherpassword::Refusal(password_->text());
  if (why.isEmpty() && repeat_->text() != password_->text()) why = QStringLiteral("Hasła się różnią.");
  // Nothing typed yet is no fault to point at.
  message_->setText(password_->text().isEmpty() ? QString() : why);
  // Follows the reason, not the message shown: with nothing typed the message is empty, yet the
  // button stays disabled because the password is too short.
  ok_->setEnabled(why.isEmpty());
}
