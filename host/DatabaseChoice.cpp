/*
 * Settles which database a start uses and keeps the reason beside it. Read() walks the system's
 * configuration folders and hands the first setting found to FromText(), which accepts it or
 * records a refusal. Resolve() takes that record with the command line's and the account's texts
 * and picks by rank. The whole record stays in the choice, so Chose(), Why() and Warning() can
 * still refer to a setting that lost or was refused.
 */
#include "host/DatabaseChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include "host/StoreTarget.h"

namespace {

const char* const kComputerFile = "trening/trening.conf";

// Empty parts are dropped, so "/a::/b" gives two folders. The list is never empty, which Read()
// relies on when it takes the first one.
QStringList SystemConfigFolders() {
  QStringList folders = qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts);
  if (folders.isEmpty()) folders << QStringLiteral("/etc/xdg");
  return folders;
}

// The same database whatever password goes with it.
bool SameDatabase(const QString& a, const QString& b) {
  // An empty text names no database, so two empty texts do not match. Both sides go through
  // Parse() and Text(), so two spellings are compared in the program's own form.
  return !a.isEmpty() && !b.isEmpty() && StoreTarget::Parse(a).Text() == StoreTarget::Parse(b).Text();
}

}  // namespace

ComputerDatabase ComputerDatabase::FromText(const QString& file, const QString& text) {
  ComputerDatabase computer;
  computer.file = file;
  const QString value = text.trimmed();
  // Blank text leaves target and error both empty: the setting counts as absent, not as refused.
  if (value.isEmpty()) return computer;
  QString refusal;
  if (StoreTarget::LooksLikeUri(value)) {
    // The target is filled in even when the setting is then refused; it is the error that makes
    // Usable() false.
    const StoreTarget target = StoreTarget::Parse(value);
    // Never the text as written: it may hold the password.
    computer.target = target.Text();
    if (!target.Valid()) {
      refusal = target.error;
    } else if (!target.password.isEmpty()) {
      // Every account reads this file: a password there is everybody's.
      refusal = QStringLiteral("adres podaje hasło, a ten plik czyta każde konto tego komputera; usuń hasło z "
                               "adresu (każde konto bierze je wtedy z ~/.pgpass albo PGPASSWORD)");
    }
  } else {
    // Cleaning joins spellings of one path: "/srv//baza/./w.sqlite" becomes "/srv/baza/w.sqlite".
    // It does not make a relative path absolute, so that is checked apart.
    computer.target = QDir::cleanPath(value);
    // Relative to what? Each program's current folder differs.
    if (!QDir::isAbsolutePath(value)) refusal = QStringLiteral("ścieżka pliku bazy musi być pełna (zaczynać się od „/”)");
  }
  // Both arguments go in with one arg() call, so a "%2" inside the file's name is not taken for a
  // placeholder.
  if (!refusal.isEmpty()) {
    computer.error = QStringLiteral("Baza ustawiona dla wszystkich kont w %1 nie została użyta: %2.").arg(file, refusal);
  }
  return computer;
}

ComputerDatabase ComputerDatabase::Read() {
  const QStringList folders = SystemConfigFolders();
  for (const QString& folder : folders) {
    const QString file = QDir(folder).filePath(QLatin1String(kComputerFile));
    const QFileInfo info(file);
    // Only a missing file or one without the key passes the search on. A file that is there but
    // cannot be read or parsed ends it with an error, so a later folder's database is not used in
    // its place unnoticed.
    if (!info.exists()) continue;
    ComputerDatabase computer;
    computer.file = file;
    if (!info.isReadable()) {
      computer.error = QStringLiteral("Nie można odczytać pliku %1 (ustawienie bazy dla wszystkich kont): brak "
                                      "uprawnień do odczytu.")
                           .arg(file);
      return computer;
    }
    QSettings settings(file, QSettings::IniFormat);
    if (settings.status() == QSettings::FormatError) {
      computer.error = QStringLiteral("Plik %1 (ustawienie bazy dla wszystkich kont) ma błędny format.").arg(file);
      return computer;
    }
    // The key's presence decides, not its value: with folders /a and /b, an empty `database=` in
    // /a ends the search with nothing set, whatever /b says.
    if (!settings.contains(QStringLiteral("database"))) continue;
    const QVariant value = settings.value(QStringLiteral("database"));
    // Unquoted, a comma splits the value into a list (and the blanks beside it go).
    if (value.typeId() == QMetaType::QStringList) {
      computer.error = QStringLiteral("Baza ustawiona dla wszystkich kont w %1 nie została użyta: wartość z przecinkiem "
                                      "trzeba ująć w cudzysłów (database=\"…\").")
                           .arg(file);
      return computer;
    }
    return FromText(file, value.toString());
  }
  // Nothing is set anywhere, yet the file is named, for Why() to tell where a setting could go:
  // /etc/xdg/trening/trening.conf when XDG_CONFIG_DIRS is unset.
  ComputerDatabase none;
  none.file = QDir(folders.first()).filePath(QLatin1String(kComputerFile));
  return none;
}

// The first two texts are taken as given, without a check here. A refused computer setting falls
// through to the default file, and its error travels on in `computer` for Warning().
DatabaseChoice DatabaseChoice::Resolve(const QString& commandLine, const QString& account,
                                       const ComputerDatabase& computer, const QString& defaultFile) {
  DatabaseChoice choice;
  choice.computer = computer;
  if (!commandLine.isEmpty()) {
    choice.target = commandLine;
    choice.origin = Origin::CommandLine;
  } else if (!account.isEmpty()) {
    choice.target = account;
    choice.origin = Origin::Account;
  } else if (computer.Usable()) {
    choice.target = computer.target;
    choice.origin = Origin::Computer;
  } else {
    choice.target = defaultFile;
    choice.origin = Origin::Default;
  }
  return choice;
}

// Replaces whatever origin Resolve() found, the command line included. When the computer's setting
// is unusable, the choice is the account's even if the targets agree.
void DatabaseChoice::Chose(const QString& chosen) {
  target = chosen;
  origin = computer.Usable() && SameDatabase(chosen, computer.target) ? Origin::Computer : Origin::Account;
}

QString DatabaseChoice::Why() const {
  QString why;
  switch (origin) {
    case Origin::CommandLine:
      why = QStringLiteral("Tę bazę podano przy uruchomieniu programu (--db).");
      break;
    case Origin::Account:
      why = QStringLiteral("Tę bazę wybrano na tym koncie („Baza wyników…”); ten wybór ma pierwszeństwo przed bazą "
                           "ustawioną dla wszystkich kont.");
      break;
    case Origin::Computer:
      // Returns at once: the endings below describe the computer's setting as something beside the
      // database in use, and here it is that database.
      return QStringLiteral("Tę bazę ustawił administrator dla wszystkich kont tego komputera. Inna baza wybrana "
                            "tutaj będzie obowiązywać tylko na tym koncie. Ustawienie administratora: %1")
          .arg(computer.file);
    case Origin::Default:
      why = QStringLiteral("To domyślny plik bazy tego konta: nie wybrano innej bazy.");
      break;
  }
  // The error is looked at before the target, because a refused setting may have either. An
  // unreadable file leaves the target empty and would otherwise be reported as no setting at all.
  if (!computer.error.isEmpty()) return why + u' ' + computer.error;
  if (computer.target.isEmpty()) {
    return why + QStringLiteral(" Administrator może ustawić bazę dla wszystkich kont w %1").arg(computer.file);
  }
  return why + QStringLiteral(" Dla wszystkich kont tego komputera ustawiono %1 w %2").arg(computer.target, computer.file);
}

QString DatabaseChoice::Warning() const {
  // With a database from --db or the account the refused setting would have lost anyway, so there
  // is nothing to warn of.
  if (origin != Origin::Default || computer.error.isEmpty()) return QString();
  return computer.error + QStringLiteral(" Wyniki tego konta trafiają do jego pliku %1.").arg(target);
}
