#pragma once

class QKeyEvent;

namespace platform {

// Key codes of the Windows virtual-key set, which the module's keyboard tables are written in.
enum KeyCode : int {
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyPause = 19,
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyInsert = 45,
  kKeyDelete = 46,
  kKeyG = 71,
  kKeyN = 78,
  kKeyT = 84,
  kKeyNumpad0 = 96,
  kKeyMultiply = 106,
  kKeyAdd = 107,
  kKeySubtract = 109,
  kKeyDecimal = 110,
  kKeyDivide = 111,
};

// The key code of a Qt key event, keypad keys included (keypad 0 is 96, keypad / is 111;
// with Num Lock off the keypad's arrows, Insert and Delete give those keys' codes, as on
// Windows). Letters and digits give their upper-case ASCII code. 0 for a key without a code.
int KeyCodeOf(const QKeyEvent& event);

}  // namespace platform
