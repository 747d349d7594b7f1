#include "platform/OffscreenScreen.h"

#include <QDir>
#include <QSaveFile>
#include <cstdlib>
#include <string>

namespace platform {

void UseOffscreenScreen(int width, int height) {
  const char* current = std::getenv("QT_QPA_PLATFORM");
  if (current != nullptr && std::string(current).find("configfile") != std::string::npos) return;
  const QString config = QDir::temp().filePath(
      QStringLiteral("kv-offscreen-screen-%1x%2.json").arg(width).arg(height));
  // Written aside and renamed into place: programs started in parallel read this file.
  QSaveFile file(config);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(QStringLiteral(R"({"screens":[{"name":"S","x":0,"y":0,"width":%1,"height":%2,"logicalDpi":96}]})")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.commit();
  }
  const std::string value = "offscreen:configfile=" + config.toStdString();
  setenv("QT_QPA_PLATFORM", value.c_str(), 1);
}

}  // namespace platform
