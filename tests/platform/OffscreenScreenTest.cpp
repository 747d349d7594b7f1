#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <string>

#include "platform/OffscreenScreen.h"

namespace {

// Test programs start in parallel and each reads the screen file while the others set it up: a
// copy already there must stay the same file (Qt's plugin failed to find it while a new copy
// was renamed over it), and it must describe the asked screen.
TEST(OffscreenScreen, WritesTheScreenOnceAndNeverReplacesIt) {
  const std::string saved = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
  const QString path = QDir::temp().filePath(QStringLiteral("kv-offscreen-screen-333x222.json"));
  QFile::remove(path);

  unsetenv("QT_QPA_PLATFORM");
  platform::UseOffscreenScreen(333, 222);
  EXPECT_EQ(std::string(std::getenv("QT_QPA_PLATFORM")), "offscreen:configfile=" + path.toStdString());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject screen = QJsonDocument::fromJson(file.readAll())["screens"][0].toObject();
  EXPECT_EQ(screen["width"].toInt(), 333);
  EXPECT_EQ(screen["height"].toInt(), 222);
  EXPECT_EQ(screen["logicalDpi"].toInt(), 96);
  struct stat first {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &first), 0);

  unsetenv("QT_QPA_PLATFORM");
  platform::UseOffscreenScreen(333, 222);
  struct stat second {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &second), 0);
  EXPECT_EQ(first.st_ino, second.st_ino);
  EXPECT_EQ(QDir::temp().entryList({QStringLiteral("kv-offscreen-screen-333x222.json.*")}).size(), 0);

  QFile::remove(path);
  setenv("QT_QPA_PLATFORM", saved.c_str(), 1);
}

}  // namespace
