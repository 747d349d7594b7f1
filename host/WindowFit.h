#pragma once
#include <QSize>
#include <QString>

class QAbstractButton;
class QScrollArea;
class QWidget;

// Keeps the host's windows usable on small screens and at large scale factors, and gives them
// the keyboard conventions of a desktop program.
namespace windowfit {

// A scroll area around `content`, without a frame, that only scrolls when the window is
// smaller than what it holds.
QScrollArea* Scrolled(QWidget* content);

// Sizes the window to `wanted` (device-independent pixels) or to the available area of its
// screen, whichever is smaller, and keeps it inside that area.
void FitToScreen(QWidget* window, QSize wanted);

// Enter and Return press a focused button of a window that is not a dialog (dialogs already
// do so through their default buttons).
void EnterPresses(QAbstractButton* button);

// A warning whose text is shown as it is, never as rich text (it may hold a user's name).
void Warning(QWidget* parent, const QString& title, const QString& text);

}  // namespace windowfit
