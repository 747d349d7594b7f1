/*
 * Turns a StoreTarget into form fields and back. The constructor fills the fields from the current
 * target, UpdateFields() enables the half that belongs to the chosen radio button, and Target()
 * reads that half alone. Accepting only closes the dialog: it neither connects nor stores
 * anything, and Target() and the password checkbox are there to be read afterwards. The static
 * functions keep the choice's text under one settings key, apart from any open dialog.
 */
#include "host/DatabaseDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include "host/FileDialogs.h"

namespace {
const char* const kKey = "wyniki/baza";
}

DatabaseDialog::DatabaseDialog(const StoreTarget& current, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Baza wyników"));
  auto* layout = new QVBoxLayout(this);
  origin_ = new QLabel(this);
  origin_->setWordWrap(true);
  // Plain text shows a path or an address as written, even with characters that would pass for
  // markup.
  origin_->setTextFormat(Qt::PlainText);
  origin_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Hidden until ShowOrigin() brings a text, so an unused label takes no line.
  origin_->hide();
  layout->addWidget(origin_);
  layout->addSpacing(6);

  // Both radio buttons have the dialog as parent, and Qt makes such siblings exclusive, so no
  // button group is needed.
  file_ = new QRadioButton(QStringLiteral("Plik na tym komputerze"), this);
  layout->addWidget(file_);
  auto* fileRow = new QHBoxLayout();
  path_ = new QLineEdit(this);
  auto* browse = new QPushButton(QStringLiteral("Wybierz…"), this);
  fileRow->addSpacing(20);
  fileRow->addWidget(path_, 1);
  fileRow->addWidget(browse);
  layout->addLayout(fileRow);

  server_ = new QRadioButton(QStringLiteral("Serwer PostgreSQL (wspólna baza szkoły)"), this);
  layout->addWidget(server_);
  auto* form = new QFormLayout();
  form->setContentsMargins(20, 0, 0, 0);
  host_ = new QLineEdit(this);
  host_->setPlaceholderText(QStringLiteral("nazwa albo adres serwera"));
  port_ = new QSpinBox(this);
  // The range starts at 1, so Target() always carries an explicit port. PostgreSQL's usual 5432
  // stays unless the current target names another; a port of 0 there means none was given.
  port_->setRange(1, 65535);
  port_->setValue(5432);
  database_ = new QLineEdit(this);
  user_ = new QLineEdit(this);
  password_ = new QLineEdit(this);
  password_->setEchoMode(QLineEdit::Password);
  remember_ = new QCheckBox(QStringLiteral("Zapamiętaj hasło na tym komputerze"), this);
  remember_->setChecked(true);
  form->addRow(QStringLiteral("Serwer:"), host_);
  form->addRow(QStringLiteral("Port:"), port_);
  form->addRow(QStringLiteral("Baza danych:"), database_);
  form->addRow(QStringLiteral("Użytkownik:"), user_);
  form->addRow(QStringLiteral("Hasło:"), password_);
  form->addRow(QString(), remember_);
  layout->addLayout(form);
  auto* note = new QLabel(QStringLiteral("Połączenie jest sprawdzane przed zmianą bazy. Zapamiętane hasło trafia do "
                                         "schowka haseł pulpitu, a bez niego do pliku haseł PostgreSQL (~/.pgpass); "
                                         "nigdy do ustawień programu."),
                          this);
  note->setWordWrap(true);
  layout->addWidget(note);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Użyj tej bazy"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, &DatabaseDialog::Browse);
  // One button's signal is enough: choosing the server unchecks this one, which toggles it too.
  connect(file_, &QRadioButton::toggled, this, &DatabaseDialog::UpdateFields);

  // Only the chosen half is filled. The password field stays empty even when the current target
  // has a password.
  if (current.backend == StoreTarget::Backend::SQLite) {
    file_->setChecked(true);
    path_->setText(current.Text());
  } else {
    server_->setChecked(true);
    host_->setText(current.host);
    if (current.port > 0) port_->setValue(current.port);
    database_->setText(current.database);
    user_->setText(current.user);
  }
  // Needed when the server is chosen at the start: file_ was never checked, so it sent no toggled
  // signal, and the path field would stay enabled.
  UpdateFields();
  resize(460, sizeHint().height());
}

void DatabaseDialog::Browse() {
  // An empty answer means the chooser was cancelled; the path typed so far is kept.
  const QString chosen = filedialogs::AskDatabaseFile(this, path_->text().trimmed());
  if (!chosen.isEmpty()) path_->setText(chosen);
}

void DatabaseDialog::UpdateFields() {
  const bool file = file_->isChecked();
  path_->setEnabled(file);
  // The list's type is spelled out because the pointers are of different classes and no common
  // type could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{host_, port_, database_, user_, password_, remember_}) {
    w->setEnabled(!file);
  }
}

// The path goes through Parse(), like any target given as text, while the server's fields are
// copied one by one.
StoreTarget DatabaseDialog::Target() const {
  if (file_->isChecked()) return StoreTarget::Parse(path_->text().trimmed());
  StoreTarget t;
  t.backend = StoreTarget::Backend::PostgreSQL;
  t.host = host_->text().trimmed();
  t.port = port_->value();
  t.database = database_->text().trimmed();
  t.user = user_->text().trimmed();
  // Not trimmed, unlike the others: a space may be part of a password.
  t.password = password_->text();
  // Only the database name is required here; an empty server or user passes without an error. The
  // other fields stay filled in beside the error.
  if (t.database.isEmpty()) t.error = QStringLiteral("nie podano nazwy bazy danych na serwerze");
  return t;
}

void DatabaseDialog::ShowOrigin(const QString& why) {
  origin_->setText(why);
  origin_->setVisible(!why.isEmpty());
  // The new text may wrap to more or fewer lines, so the height is taken anew and the width kept.
  resize(width(), sizeHint().height());
}

QString DatabaseDialog::Remembered(QSettings& settings) { return settings.value(QLatin1String(kKey)).toString(); }

void DatabaseDialog::Remember(QSettings& settings, const StoreTarget& target) {
  // Text() never holds the password.
  settings.setValue(QLatin1String(kKey), target.Text());
  // Writes the change out now, so a program started next already reads it.
  settings.sync();
}

// With the key gone Remembered() gives an empty text, and an empty account choice lets
// DatabaseChoice::Resolve() go on to the computer's database or the default file.
void DatabaseDialog::Forget(QSettings& settings) {
  settings.remove(QLatin1String(kKey));
  settings.sync();
}
