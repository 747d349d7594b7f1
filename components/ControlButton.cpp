#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include "components/ControlPanel.h"

ControlButton::ControlButton(QWidget* parent) : TSpeedButton(parent) {
  resize(100, 20);
  setColor(palette().color(QPalette::Button));
}

void ControlButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width(), h = height();
  // The background, 3 pixels in from the edges.
  painter.fillRect(QRect(3, 3, w - 6, h - 6), color());

  const QFont font = paintFont();
  const QFontMetrics metrics(font, this);
  const QString text = caption();
  const int textWidth = metrics.horizontalAdvance(text);
  const int textHeight = metrics.height();
  painter.setFont(font);
  painter.setPen(fontColor());
  painter.drawText(QRect((w - textWidth) / 2, (h - textHeight) / 2, textWidth, textHeight),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);

  // The frame line along the edges, as filled bands (whole pixels, no anti-aliasing). A pen of
  // width 0 still draws one pixel, as the toolkit's does.
  const int line = FrameWidth > 1 ? FrameWidth : 1;
  const int across = line < w ? line : w;
  const int down = line < h ? line : h;
  painter.fillRect(QRect(0, 0, w, down), FrameColor);
  painter.fillRect(QRect(0, h - down, w, down), FrameColor);
  painter.fillRect(QRect(0, 0, across, h), FrameColor);
  painter.fillRect(QRect(w - across, 0, across, h), FrameColor);
}
