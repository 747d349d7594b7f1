/*
 * Opens the secrets module with dlopen and collects its four entry points in a table of function
 * pointers. LoadFrom does the work for a given folder, and Load wraps it with a result kept for
 * the whole process.
 */
#include "host/Secrets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>

#include <dlfcn.h>

namespace secrets {

// All or nothing: `api` ends up with four usable pointers or is reset to nulls. `why` may be null,
// `api` may not.
bool LoadFrom(const QString& folder, Api* api, QString* why) {
  // A full path: a bare name would send dlopen through the library path.
  const QString path = QDir(folder).absoluteFilePath(QString::fromLatin1(kFileName));
  // Never unloaded: Qt keeps what the module's libraries registered with it.
  void* module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  // Doubles as the failure flag: still empty after the checks means success.
  QString detail;
  *api = Api();
  if (module == nullptr) {
    const char* error = ::dlerror();
    detail = error != nullptr ? QString::fromLocal8Bit(error) : QStringLiteral("brak pliku");
  } else {
    api->derive = reinterpret_cast<TreningSecretsDeriveFn>(::dlsym(module, TRENING_SECRETS_DERIVE));
    api->read = reinterpret_cast<TreningSecretsReadFn>(::dlsym(module, TRENING_SECRETS_READ));
    api->write = reinterpret_cast<TreningSecretsWriteFn>(::dlsym(module, TRENING_SECRETS_WRITE));
    api->free = reinterpret_cast<TreningSecretsFreeFn>(::dlsym(module, TRENING_SECRETS_FREE));
    if (!api->derive || !api->read || !api->write || !api->free) detail = QStringLiteral("moduł jest niekompletny");
  }
  if (!detail.isEmpty()) {
    if (why != nullptr) {
      *why = QStringLiteral("Nie można wczytać modułu haseł programu (%1): %2.\n"
                            "Bez niego hasło nauczyciela nie działa, a hasło serwera nie trafia do schowka haseł "
                            "pulpitu. Zainstaluj program ponownie.")
                 .arg(QDir::toNativeSeparators(path), detail);
    }
    *api = Api();
    return false;
  }
  return true;
}

// The first call decides for good; a failure is remembered and its reason repeated, without
// another attempt. The lock keeps two threads from loading at once, and the static table keeps the
// returned pointer valid after it is released.
const Api* Load(QString* why) {
  static QMutex mutex;
  static Api api;
  static bool loaded = false;
  static QString failure;
  static bool tried = false;
  const QMutexLocker lock(&mutex);
  if (!tried) {
    tried = true;
    loaded = LoadFrom(QCoreApplication::applicationDirPath(), &api, &failure);
  }
  if (!loaded && why != nullptr) *why = failure;
  return loaded ? &api : nullptr;
}

}  // namespace secrets
