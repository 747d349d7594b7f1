/*
 * Asks for a database password, keeps it and finds it again. Remember tries the desktop's secret
 * store first and falls back to the PostgreSQL password file, while Recall asks the secret store
 * alone. Both build the store's key from the same function, so a password is found only under the
 * same service name and target text.
 */
#include "host/ServerPassword.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "host/Secrets.h"

#include <unistd.h>

namespace serverpassword {
namespace {

const QString kService = QStringLiteral("trening");

// One secret per server, database and user; the target's text never holds a password.
QString Key(const StoreTarget& target) {
  // Works on a copy, so the caller's target keeps its password. Options and timeout are cleared as
  // well: changing them must not make a stored password unfindable.
  StoreTarget where = target;
  where.password.clear();
  where.options.clear();
  where.connectTimeout = 0;
  return where.Text();
}

// A password file's text: ':' and '\' escaped.
QString Escaped(const QString& value) {
  QString out = value;
  // Backslashes go first; in the other order the backslash added before a colon would be doubled
  // again. So a:b\c becomes a\:b\\c.
  out.replace(u'\\', QStringLiteral("\\\\"));
  out.replace(u':', QStringLiteral("\\:"));
  return out;
}

// A field the line is matched by; empty matches anything.
QString Field(const QString& value) { return value.isEmpty() ? QStringLiteral("*") : Escaped(value); }

}  // namespace

// Every failure, from a missing module to no stored entry, ends as an empty string, so the caller
// cannot tell them apart; only a module that did not load leaves a warning in the log.
QString Recall(const StoreTarget& target, int waitMs) {
  // Without trening_secrets there is no secret store to ask, as on a desktop that runs none.
  QString why;
  const secrets::Api* api = secrets::Load(&why);
  if (api == nullptr) {
    qWarning("%s", qUtf8Printable(why));
    return QString();
  }
  char* kept = nullptr;
  if (!api->read(kService.toUtf8().constData(), Key(target).toUtf8().constData(), waitMs, &kept)) return QString();
  // The text is copied before the module's own free function releases the buffer, since the module
  // handed it out.
  const QString password = QString::fromUtf8(kept);
  api->free(kept);
  return password;
}

QString PasswordFile() {
  const QByteArray named = qgetenv("PGPASSFILE");
  return named.isEmpty() ? QDir::home().filePath(QStringLiteral(".pgpass")) : QString::fromLocal8Bit(named);
}

// Replaces or adds the one line for this target and keeps the others. Host db, port 0, database
// wyniki and no user give the prefix db:5432:wyniki:*: before the password. `error` must not be
// null, as it is written on failure.
bool WritePasswordFile(const QString& path, const StoreTarget& target, const QString& password, QString* error) {
  // Host, port, database and user as libpq compares them; a socket folder stands as the host.
  const QString prefix = QStringLiteral("%1:%2:%3:%4:")
                             .arg(Field(target.host.isEmpty() ? QStringLiteral("localhost") : target.host),
                                  target.port > 0 ? QString::number(target.port) : QStringLiteral("5432"),
                                  Field(target.database), Field(target.user));
  QStringList lines;
  QFile old(path);
  if (old.open(QIODevice::ReadOnly)) {
    // Other entries and comment lines keep their order, blank lines are dropped, and an older line
    // with the same prefix is left out so that the new password takes its place.
    for (const QString& line : QString::fromUtf8(old.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
      if (!line.startsWith(prefix)) lines << line;
    }
  }
  lines << prefix + Escaped(password);
  // QSaveFile writes to a temporary file and replaces the real one at commit(), so an early return
  // leaves the old passwords as they were. The permissions are narrowed before any password is
  // written.
  QSaveFile file(path);
  // libpq ignores a password file that others may read.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    *error = QStringLiteral("nie można zapisać pliku haseł %1 (%2)").arg(path, file.errorString());
    return false;
  }
  file.write((lines.join(u'\n') + u'\n').toUtf8());
  // The order matters: flush() hands Qt's buffer to the system, fsync() puts it on disk, and only
  // then does commit() rename the file into place. A failed write() above also surfaces here,
  // because commit() then returns false.
  if (!file.flush() || ::fsync(file.handle()) != 0 || !file.commit()) {
    *error = QStringLiteral("nie można zapisać pliku haseł %1 (%2)").arg(path, file.errorString());
    return false;
  }
  return true;
}

// The password file is used both when the module is missing and when the secret store refuses the
// write. `error` is set only when the file fails too.
Kept Remember(const StoreTarget& target, const QString& password, QString* error, int waitMs) {
  QString unloaded;
  const secrets::Api* api = secrets::Load(&unloaded);
  if (api != nullptr && api->write(kService.toUtf8().constData(), Key(target).toUtf8().constData(),
                                   password.toUtf8().constData(), waitMs)) {
    return Kept::SecretStore;
  }
  if (WritePasswordFile(PasswordFile(), target, password, error)) return Kept::PasswordFile;
  // Appended, because WritePasswordFile has already put its own reason there.
  if (api == nullptr) *error += u'\n' + unloaded;
  return Kept::Nowhere;
}

// Blocks until the dialog closes. On false, `password` and `remember` are left untouched.
bool Ask(QWidget* parent, const StoreTarget& target, const QString& why, QString* password, bool* remember) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ServerPassword"));
  dialog.setWindowTitle(QStringLiteral("Hasło do bazy wyników"));
  // Wide enough for a server's address on one line.
  dialog.setMinimumWidth(460);
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QLabel(QStringLiteral("Serwer bazy wyników „%1” wymaga hasła%2.\n%3")
                              .arg(target.Text(),
                                   target.user.isEmpty() ? QString() : QStringLiteral(" użytkownika „%1”").arg(target.user),
                                   why),
                          &dialog);
  // The server's name and the reason are shown literally, even if they contain something like
  // markup.
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* field = new QLineEdit(&dialog);
  field->setObjectName(QStringLiteral("password"));
  field->setEchoMode(QLineEdit::Password);
  layout->addWidget(field);
  auto* keep = new QCheckBox(QStringLiteral("Zapamiętaj hasło na tym komputerze"), &dialog);
  keep->setObjectName(QStringLiteral("remember"));
  keep->setChecked(true);
  keep->setToolTip(QStringLiteral("W schowku haseł pulpitu, a bez niego w pliku haseł PostgreSQL (~/.pgpass) "
                                  "czytelnym tylko dla Ciebie"));
  layout->addWidget(keep);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Połącz"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Bez hasła"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  field->setFocus();
  // Accepting with an empty field counts the same as going on without a password.
  if (dialog.exec() != QDialog::Accepted || field->text().isEmpty()) return false;
  *password = field->text();
  *remember = keep->isChecked();
  return true;
}

}  // namespace serverpassword
