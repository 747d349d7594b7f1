/*
 * Maps a Qt key event to a Windows virtual-key code in stages: keypad keys, then the contiguous
 * letter, digit and function-key ranges, then single keys. The first match wins, so the order of
 * the stages matters.
 */
#include "platform/KeyCodes.h"

#include <QKeyEvent>

namespace platform {

int KeyCodeOf(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
  // This must come first: Qt reports the same key value for both sets of digits and tells them
  // apart by the modifier. Keypad 7 gives 96 + 7 = 103, while the main 7 gives 55.
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return kKeyNumpad0 + (key - Qt::Key_0);
    switch (key) {
      case Qt::Key_Asterisk: return kKeyMultiply;
      case Qt::Key_Plus: return kKeyAdd;
      case Qt::Key_Minus: return kKeySubtract;
      case Qt::Key_Period:
      case Qt::Key_Comma: return kKeyDecimal;
      case Qt::Key_Slash: return kKeyDivide;
      default: break;  // Enter, arrows, Insert, Delete: as the main keys
    }
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  // F1 to F24 are contiguous in both sets and give 112 to 135.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return kKeyBackspace;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; both give the Tab code, so a caller that needs the
    // direction must look at the Shift modifier.
    case Qt::Key_Backtab: return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyEnter;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return kKeyPause;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Space: return kKeySpace;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Insert: return kKeyInsert;
    case Qt::Key_Delete: return kKeyDelete;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: return 0;
  }
}

}  // namespace platform
