/*
 * Holds one decoded picture and paints it at its own size or stretched over the widget. Each
 * loader or setter changes the stored state and asks for a repaint; scaling and transparency are
 * applied at paint time to a copy, so switching them off brings the picture back unchanged.
 */
#include "platform/ImageControl.h"

#include <QFileInfo>
#include <QPainter>
#include <limits>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

bool TImage::LoadBmpFromMemory(const unsigned char* data, std::size_t size) {
  picture_ = QImage();
  bool ok = false;
  // loadFromData takes an int length, so a larger size is refused before the cast could change it.
  if (data != nullptr && size > 0 && size <= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    ok = picture_.loadFromData(data, static_cast<int>(size), "BMP");
  }
  if (!ok) picture_ = QImage();
  update();
  return ok;
}

bool TImage::LoadFromFile(const QString& path) {
  QImage image;
  // The temporary byte array behind constData lives until load returns, so the pointer must not be
  // moved into a variable of its own.
  const bool ok = image.load(path, QFileInfo(path).suffix().toLatin1().toUpper().constData());
  picture_ = ok ? image : QImage();
  update();
  return ok;
}

void TImage::setPicture(const QImage& image) {
  picture_ = image;
  update();
}

void TImage::setStretch(bool stretch) {
  stretch_ = stretch;
  update();
}

void TImage::setTransparent(bool transparent) {
  transparent_ = transparent;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  QImage shown = picture_;
  if (transparent_) {
    // Like the toolkit's transparent bitmaps: the colour of the bottom-left pixel is see-through.
    shown = picture_.convertToFormat(QImage::Format_ARGB32);
    // The null check above guarantees that this pixel exists. Alpha is masked out of the
    // comparison, so colour alone decides, and a match is written as 0, fully transparent.
    const QRgb key = picture_.pixel(0, picture_.height() - 1);
    for (int y = 0; y < shown.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
      for (int x = 0; x < shown.width(); ++x)
        if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
  }
  if (stretch_) {
    painter.drawImage(rect(), shown);
  } else {
    painter.drawImage(0, 0, shown);
  }
}
