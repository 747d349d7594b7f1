// Decoding an archive picture into the image control over arbitrary bytes: a damaged bitmap
// must give a failed load, never a crash.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/ImageControl.h"

namespace {
int argc = 1;
char arg0[] = "fuzz_picture";
char* argv[] = {arg0, nullptr};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication app(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TImage image;
  image.LoadBmpFromMemory(data, size);
  return 0;
}
