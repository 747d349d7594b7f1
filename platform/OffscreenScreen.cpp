#include "platform/OffscreenScreen.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <string>

namespace platform {

void UseOffscreenScreen(int width, int height) {
  const char* current = std::getenv("QT_QPA_PLATFORM");
  if (current != nullptr && std::string(current).find("configfile") != std::string::npos) return;
  const QString config = QDir::temp().filePath(
      QStringLiteral("kv-offscreen-screen-%1x%2.json").arg(width).arg(height));
  // Programs started in parallel read this file, and Qt has been seen not to find it while
  // another process renamed a new copy over it. So it is written once, whole, under a name of
  // this process, and linked into place only if no copy is there yet; a present copy (the
  // content follows from the name) is never replaced.
  const QString aside = config + QStringLiteral(".%1").arg(::getpid());
  QFile file(aside);
  if (!QFile::exists(config) && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    file.write(QStringLiteral(R"({"screens":[{"name":"S","x":0,"y":0,"width":%1,"height":%2,"logicalDpi":96}]})")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    ::link(QFile::encodeName(aside).constData(), QFile::encodeName(config).constData());
    QFile::remove(aside);
  }
  const std::string value = "offscreen:configfile=" + config.toStdString();
  setenv("QT_QPA_PLATFORM", value.c_str(), 1);
}

}  // namespace platform
