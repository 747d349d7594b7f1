/*
 * Paints a rectangle as two nested fills, pen colour first and brush colour over its inside.
 */
#include "platform/Shape.h"

#include <QPainter>

TShape::TShape(QWidget* parent) : QWidget(parent) {}

void TShape::setBrushColor(const QColor& colour) {
  brush_ = colour;
  update();
}

void TShape::setPenColor(const QColor& colour) {
  pen_ = colour;
  update();
}

void TShape::setPenWidth(int width) {
  penWidth_ = width < 0 ? 0 : width;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  // Filled rectangles rather than a stroked outline: whole pixels, no anti-aliasing.
  QPainter painter(this);
  painter.fillRect(rect(), penWidth_ > 0 ? pen_ : brush_);
  const QRect inner = rect().adjusted(penWidth_, penWidth_, -penWidth_, -penWidth_);
  // A pen of 5 on a 10 by 10 widget leaves no inside, so the pen colour covers everything.
  if (inner.isValid()) painter.fillRect(inner, brush_);
}
