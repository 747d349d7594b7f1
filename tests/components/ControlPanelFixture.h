#pragma once
// A control bar at the bottom of a window of a chosen height, on the built archive unless told.
#include <QFontMetrics>
#include <QWidget>
#include <string>

#include "components/ControlPanel.h"

namespace bartest {

inline const std::string kArchive = KV_BIN_DIR "/qev_Kormelandistavur.dat";

struct Bar {
  Bar(int width, int height, int windowHeight = 768, const std::string& archive = kArchive) {
    window.resize(width, windowHeight);
    bar = new ControlPanel(&window, archive);
    bar->setGeometry(0, windowHeight - height, width, height);
  }
  // As the training screen sets the bar up.
  void ApplyTrainingLayout(bool clock = true) { bar->ApplyLayout(10, false, clock, clock ? 40 : 30, true, true); }

  QWidget window;
  ControlPanel* bar;
};

// The width the toolkit's text measurement gives (advance, as the bar measures).
inline int TextWidth(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }
inline int TextHeight(const QFont& font) { return QFontMetrics(font).height(); }

inline QFont WithSize(QFont font, int points) {
  font.setPointSize(points);
  return font;
}

}  // namespace bartest
