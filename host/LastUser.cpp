#include "host/LastUser.h"

#include <QSettings>

namespace lastuser {
namespace {
// One group per database, so that a name never comes back for another database.
QString Key(const QString& database) {
  return QStringLiteral("ostatni/") + QString::fromLatin1(database.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}
}  // namespace

QString Load(const QString& settingsFile, const QString& database) {
  if (settingsFile.isEmpty()) return QString();
  const QSettings settings(settingsFile, QSettings::IniFormat);
  return settings.value(Key(database)).toString();
}

void Save(const QString& settingsFile, const QString& database, const QString& name) {
  if (settingsFile.isEmpty()) return;
  QSettings settings(settingsFile, QSettings::IniFormat);
  settings.setValue(Key(database), name);
}

}  // namespace lastuser
