#pragma once

namespace platform {

// Points Qt's offscreen platform at one screen of the given size at 96 DPI (the Windows
// default, so point sizes come out in pixels). Call before the QApplication is made. A
// QT_QPA_PLATFORM that already names a config file is kept.
void UseOffscreenScreen(int width = 1024, int height = 768);

}  // namespace platform
