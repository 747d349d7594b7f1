/*
 * Sorts driver errors into causes and gives each cause its Polish sentence. ClassifyError reads an
 * SQLite error by its numeric result code, and a PostgreSQL error by its SQLSTATE first and its
 * message text after that. Classifying never yields None, Newer or Foreign; an error it cannot
 * place becomes Other. The sentence for a whole target first looks at the file and its folder on
 * disk, then falls back to the sentence for the backend.
 */
#include "host/StoreFault.h"

#include <QFileInfo>
#include <QSqlError>

namespace {

StoreFault FromSqlite(const QSqlError& error) {
  bool ok = false;
  // SQLite's extended codes keep the primary code in the low byte, so the mask folds them
  // together: 517 (busy snapshot) & 0xFF is 5, 266 (failed read) is 10. An empty or non-numeric
  // code clears ok and ends as Other.
  const int code = error.nativeErrorCode().toInt(&ok) & 0xFF;
  if (!ok) return StoreFault::Other;
  switch (code) {
    case 5:   // SQLITE_BUSY
    case 6:   // SQLITE_LOCKED
      return StoreFault::Busy;
    case 8:   // SQLITE_READONLY
    case 3:   // SQLITE_PERM
    case 23:  // SQLITE_AUTH
      return StoreFault::ReadOnly;
    case 13:  // SQLITE_FULL
      return StoreFault::DiskFull;
    case 11:  // SQLITE_CORRUPT
    case 26:  // SQLITE_NOTADB
      return StoreFault::Damaged;
    case 14:  // SQLITE_CANTOPEN
      return StoreFault::Unreachable;
    case 10: {  // SQLITE_IOERR: a full disk shows as a failed write on some file systems
      const QString text = error.text();
      if (text.contains(QStringLiteral("disk is full"), Qt::CaseInsensitive) ||
          text.contains(QStringLiteral("No space"), Qt::CaseInsensitive)) {
        return StoreFault::DiskFull;
      }
      return StoreFault::Other;
    }
    default:
      return StoreFault::Other;
  }
}

StoreFault FromPostgres(const QSqlError& error) {
  const QString state = error.nativeErrorCode();
  // Lock not available, serialization failure, deadlock and cancelled statement: other work got in
  // the way, the database itself is sound.
  if (state == QLatin1String("55P03") || state == QLatin1String("40001") || state == QLatin1String("40P01") ||
      state == QLatin1String("57014")) {
    return StoreFault::Busy;
  }
  // A write in a read-only transaction, or a role without the privilege.
  if (state == QLatin1String("25006") || state == QLatin1String("42501")) return StoreFault::ReadOnly;
  if (state == QLatin1String("53100")) return StoreFault::DiskFull;
  if (state == QLatin1String("XX001") || state == QLatin1String("XX002")) return StoreFault::Damaged;
  if (state == QLatin1String("28P01") || state == QLatin1String("28000")) return StoreFault::LoginRefused;
  // Whole families go by prefix: 08 is a connection exception, 57P a server shutting down or not
  // yet taking connections. 57014 does not start with 57P and has already been told as Busy.
  if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))) return StoreFault::Unreachable;
  // A failed connection carries no state, only libpq's text.
  const QString text = error.text();
  // These must be tried before the texts below: libpq may write "connection to server at … failed:
  // FATAL: password authentication failed", which also contains "connection to server" and would
  // otherwise read as Unreachable.
  for (const char* login : {"password authentication failed", "no password supplied", "authentication failed",
                            "does not exist", "no pg_hba.conf entry", "peer authentication"}) {
    // "does not exist" fits a missing role as well as a missing database; the word database with
    // an opening quote tells them apart.
    if (text.contains(QLatin1String(login), Qt::CaseInsensitive)) {
      // A missing database is no matter of logging in.
      if (text.contains(QLatin1String("database \""))) return StoreFault::Other;
      return StoreFault::LoginRefused;
    }
  }
  for (const char* away : {"could not connect", "Connection refused", "No such file or directory", "timeout expired",
                           "server closed the connection", "no connection to the server", "could not translate host",
                           "connection to server", "terminating connection",
                           "connection pointer is NULL", "database not open"}) {
    if (text.contains(QLatin1String(away), Qt::CaseInsensitive)) return StoreFault::Unreachable;
  }
  // Wording that neither list knows, a translated message for one, still counts as Unreachable
  // when Qt marks the error as a connection error.
  if (error.type() == QSqlError::ConnectionError) return StoreFault::Unreachable;
  return StoreFault::Other;
}

}  // namespace

// Each backend that is not SQLite is read as PostgreSQL.
StoreFault ClassifyError(StoreTarget::Backend backend, const QSqlError& error) {
  return backend == StoreTarget::Backend::SQLite ? FromSqlite(error) : FromPostgres(error);
}

QString FaultSentence(StoreFault fault, StoreTarget::Backend backend) {
  const bool server = backend == StoreTarget::Backend::PostgreSQL;
  switch (fault) {
    case StoreFault::None:
      return QString();
    case StoreFault::Busy:
      return QStringLiteral("baza jest zajęta przez inny program dłużej, niż program może czekać");
    case StoreFault::ReadOnly:
      return server ? QStringLiteral("ten użytkownik serwera może tylko czytać bazę, nie może w niej zapisywać")
                    : QStringLiteral("plik bazy jest tylko do odczytu, program nie może w nim zapisywać");
    case StoreFault::DiskFull:
      return server ? QStringLiteral("na serwerze bazy zabrakło miejsca na dysku")
                    : QStringLiteral("na dysku z plikiem bazy zabrakło miejsca");
    case StoreFault::Damaged:
      return server ? QStringLiteral("dane na serwerze bazy są uszkodzone")
                    : QStringLiteral("plik jest uszkodzony albo nie jest bazą danych");
    case StoreFault::Unreachable:
      return server ? QStringLiteral("nie można połączyć się z serwerem bazy")
                    : QStringLiteral("nie można otworzyć pliku bazy");
    case StoreFault::LoginRefused:
      return QStringLiteral("serwer bazy nie przyjął nazwy użytkownika albo hasła");
    case StoreFault::Newer:
      return QStringLiteral("baza zapisana przez nowszą wersję programu");
    case StoreFault::Foreign:
      return QStringLiteral("to nie jest baza programu trening");
    case StoreFault::Other:
      return QStringLiteral("błąd bazy danych");
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new cause lacks its sentence.
  return QString();
}

// The disk is looked at when the sentence is asked for, not when the error arose, so the answer
// describes the file as it is now.
QString FaultSentence(StoreFault fault, const StoreTarget& target) {
  if (target.backend == StoreTarget::Backend::SQLite && !target.file.isEmpty()) {
    const QFileInfo file(target.file);
    const QFileInfo folder(file.absolutePath());
    if (fault == StoreFault::ReadOnly && file.exists() && file.isWritable() && !folder.isWritable()) {
      // SQLite writes its journal beside the file: without the folder there is no writing.
      return QStringLiteral("folder %1 jest tylko do odczytu, a program zapisuje w nim obok pliku bazy jej dziennik, "
                            "więc bazę można tylko czytać")
          .arg(folder.absoluteFilePath());
    }
    // With a missing file the folder decides: if it exists, the file could not be created there;
    // if not, the sentence names the missing folder.
    if (fault == StoreFault::Unreachable && !file.exists()) {
      return folder.isDir() ? QStringLiteral("nie ma takiego pliku bazy i nie można go założyć")
                            : QStringLiteral("nie ma folderu %1, w którym miał być plik bazy").arg(folder.absoluteFilePath());
    }
  }
  return FaultSentence(fault, target.backend);
}
