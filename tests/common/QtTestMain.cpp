// Test main for code that needs a QApplication: the offscreen platform with one
// 1024 x 768 screen at 96 DPI, so point sizes come out in pixels as on Windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/OffscreenScreen.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::UseOffscreenScreen();
  if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 1);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
