#pragma once
#include <QString>

#include "host/StoreTarget.h"

class QWidget;

// A school server's password that lasts beyond one start, and never in trening's own settings:
// in the desktop's secret store where one runs (Qt Keychain), else in the PostgreSQL password
// file (~/.pgpass, or the file PGPASSFILE names) with mode 0600, which libpq reads by itself.
namespace serverpassword {

enum class Kept { Nowhere, SecretStore, PasswordFile };

// How long the secret store is waited for; none that answers counts as none.
constexpr int kSecretStoreWaitMs = 3000;

// The password the desktop's secret store keeps for the target's server, database and user;
// empty when it keeps none (or no secret store runs).
QString Recall(const StoreTarget& target, int waitMs = kSecretStoreWaitMs);
// Keeps the password; where it went, or Nowhere with the reason.
Kept Remember(const StoreTarget& target, const QString& password, QString* error,
              int waitMs = kSecretStoreWaitMs);
// The password file libpq reads.
QString PasswordFile();
// Puts the target's line into the password file `path` (replacing the line of the same server,
// database and user), written whole with mode 0600.
bool WritePasswordFile(const QString& path, const StoreTarget& target, const QString& password, QString* error);

// Asks once for the password the server wants; false when the user declined. `remember` says
// whether to keep it.
bool Ask(QWidget* parent, const StoreTarget& target, const QString& why, QString* password, bool* remember);

}  // namespace serverpassword
