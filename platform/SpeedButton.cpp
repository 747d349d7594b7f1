#include "platform/SpeedButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <qdrawutil.h>

TSpeedButton::TSpeedButton(QWidget* parent) : QWidget(parent), color_(palette().color(QPalette::Button)) {
  // A speed button never takes the focus: the keys stay with the form.
  setFocusPolicy(Qt::NoFocus);
}

void TSpeedButton::setCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void TSpeedButton::setColor(const QColor& colour) {
  color_ = colour;
  update();
}

void TSpeedButton::setFontColor(const QColor& colour) {
  fontColor_ = colour;
  update();
}

void TSpeedButton::setPaintFont(const QFont& font) {
  paintFont_ = font;
  update();
}

void TSpeedButton::click() {
  // Any handler may hide or destroy the button; each step checks that it is still there.
  const QPointer<TSpeedButton> alive(this);
  emit mouseDown(Qt::LeftButton);
  if (!alive) return;
  emit mouseUp(Qt::LeftButton);
  if (!alive) return;
  emit clicked();
}

void TSpeedButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
    update();
  }
  emit mouseDown(event->button());
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
  const QPointer<TSpeedButton> alive(this);
  const bool wasPressed = pressed_ && event->button() == Qt::LeftButton;
  if (wasPressed) {
    pressed_ = false;
    update();
  }
  emit mouseUp(event->button());
  // A click is a left press and release over the button.
  if (alive && wasPressed && rect().contains(event->position().toPoint())) emit clicked();
}

void TSpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QBrush face(color_);
  qDrawWinButton(&painter, rect(), palette(), pressed_, &face);
  painter.setFont(paintFont_);
  painter.setPen(fontColor_);
  painter.drawText(rect().translated(pressed_ ? 1 : 0, pressed_ ? 1 : 0), Qt::AlignCenter, caption_);
}
