#pragma once

namespace platform {

// Points Qt's offscreen platform at one 1024 x 768 screen of 96 DPI (the Windows default, so
// point sizes come out in pixels). Call before the QApplication is made. A QT_QPA_PLATFORM
// that already names a config file is kept.
void UseOffscreenScreen();

}  // namespace platform
