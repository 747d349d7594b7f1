/*
 * Fits windows to their screen, wraps content for scrolling and lets Enter press buttons.
 * FitToScreen allows for the estimated frame twice: when it limits the size and when it checks the
 * position.
 */
#include "host/WindowFit.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include "host/StoreMessage.h"

namespace windowfit {
namespace {

// Room a window manager takes around a window (title bar and borders), before the window is
// shown and its real frame is known.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;

class EnterFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      auto* button = qobject_cast<QAbstractButton*>(watched);
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && button != nullptr && button->isEnabled()) {
        button->click();
        // Ends the event here, so the button does not handle the same key again.
        return true;
      }
    }
    return false;
  }
};

}  // namespace

// The area takes ownership of content but has no parent itself, so the caller must place or delete
// it.
QScrollArea* Scrolled(QWidget* content) {
  auto* area = new QScrollArea();
  area->setWidget(content);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  return area;
}

void FitToScreen(QWidget* window, QSize wanted) {
  QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    window->resize(wanted);
    return;
  }
  const QRect area = screen->availableGeometry();
  // An 800 x 600 area leaves room for 784 x 552. The lower limits keep a tiny area from giving a
  // useless or negative size.
  const QSize room(std::max(200, area.width() - kFrameWidth), std::max(150, area.height() - kFrameHeight));
  const QSize size = wanted.boundedTo(room);
  window->resize(size);
  QRect frame(window->pos(), size + QSize(kFrameWidth, kFrameHeight));
  if (!area.contains(frame)) {
    frame.moveCenter(area.center());
    // A frame larger than the area would be centred past its edges; the limits keep the top left
    // corner visible.
    window->move(std::max(area.left(), frame.left()), std::max(area.top(), frame.top()));
  }
}

void Warning(QWidget* parent, const QString& title, const QString& text) {
  ShowFocusedMessage(parent, QMessageBox::Warning, title, text);
}

// The filter is the button's child and is deleted with it.
void EnterPresses(QAbstractButton* button) { button->installEventFilter(new EnterFilter(button)); }

}  // namespace windowfit
