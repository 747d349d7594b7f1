// Test main for code that needs a QApplication: the offscreen platform with one
// 1024 x 768 screen at 96 DPI, so point sizes come out in pixels as on Windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const char* current = std::getenv("QT_QPA_PLATFORM");
  if (current == nullptr || std::string(current).find("configfile") == std::string::npos) {
    const QString config = QDir::temp().filePath(QStringLiteral("kv-offscreen-screen.json"));
    // Written aside and renamed into place: test programs run in parallel and read this file.
    QSaveFile file(config);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(R"({"screens":[{"name":"S","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96}]})");
      file.commit();
    }
    const std::string value = "offscreen:configfile=" + config.toStdString();
    setenv("QT_QPA_PLATFORM", value.c_str(), 1);
  }
  if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 1);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
