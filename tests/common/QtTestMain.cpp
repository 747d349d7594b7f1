// Test main for code that needs a QApplication: the offscreen platform with one
// 1024 x 768 screen at 96 DPI, so point sizes come out in pixels as on Windows. A program
// may ask for another screen size with KV_SCREEN_WIDTH and KV_SCREEN_HEIGHT, and for Qt's scale
// factor with KV_SCALE_FACTOR (a text, as the environment gives it).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/OffscreenScreen.h"

#ifndef KV_SCREEN_WIDTH
#define KV_SCREEN_WIDTH 1024
#define KV_SCREEN_HEIGHT 768
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::UseOffscreenScreen(KV_SCREEN_WIDTH, KV_SCREEN_HEIGHT);
#ifdef KV_SCALE_FACTOR
  setenv("QT_SCALE_FACTOR", KV_SCALE_FACTOR, 1);
#endif
  if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 1);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
