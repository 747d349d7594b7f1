#include "platform/OffscreenScreen.h"

#include <QDir>
#include <QSaveFile>
#include <cstdlib>
#include <string>

namespace platform {

void UseOffscreenScreen() {
  const char* current = std::getenv("QT_QPA_PLATFORM");
  if (current != nullptr && std::string(current).find("configfile") != std::string::npos) return;
  const QString config = QDir::temp().filePath(QStringLiteral("kv-offscreen-screen.json"));
  // Written aside and renamed into place: programs started in parallel read this file.
  QSaveFile file(config);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(R"({"screens":[{"name":"S","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96}]})");
    file.commit();
  }
  const std::string value = "offscreen:configfile=" + config.toStdString();
  setenv("QT_QPA_PLATFORM", value.c_str(), 1);
}

}  // namespace platform
