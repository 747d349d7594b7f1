// Qt key events become the key codes that the training screen's keyboard tables are written in.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/KeyCodes.h"

namespace {

// One row: a Qt key with its modifiers and the code expected for it, where 0 means that the key
// has none.
struct KeyCase {
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  int code;
};

// The modifier decides between keys that share a Qt code: Key_0 gives 48 on the main row but 96
// with KeypadModifier, and Key_Plus gives 107 on the keypad but 0 elsewhere. Shift makes no
// difference, so G stays 71.
TEST(KeyCodesTest, TheModulesKeysIncludingTheKeypad) {
  const KeyCase cases[] = {
      {Qt::Key_Backspace, Qt::NoModifier, 8},   {Qt::Key_Tab, Qt::NoModifier, 9},
      {Qt::Key_Return, Qt::NoModifier, 13},     {Qt::Key_Enter, Qt::KeypadModifier, 13},
      {Qt::Key_Pause, Qt::NoModifier, 19},      {Qt::Key_Escape, Qt::NoModifier, 27},
      {Qt::Key_Space, Qt::NoModifier, 32},      {Qt::Key_Left, Qt::NoModifier, 37},
      {Qt::Key_Up, Qt::NoModifier, 38},         {Qt::Key_Right, Qt::NoModifier, 39},
      {Qt::Key_Down, Qt::NoModifier, 40},       {Qt::Key_Insert, Qt::NoModifier, 45},
      {Qt::Key_Delete, Qt::NoModifier, 46},     {Qt::Key_G, Qt::NoModifier, 71},
      {Qt::Key_G, Qt::ShiftModifier, 71},       {Qt::Key_N, Qt::NoModifier, 78},
      {Qt::Key_T, Qt::NoModifier, 84},          {Qt::Key_0, Qt::KeypadModifier, 96},
      {Qt::Key_7, Qt::KeypadModifier, 103},     {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
      {Qt::Key_Plus, Qt::KeypadModifier, 107},  {Qt::Key_Slash, Qt::KeypadModifier, 111},
      {Qt::Key_0, Qt::NoModifier, 48},          {Qt::Key_Plus, Qt::NoModifier, 0},
      // Num Lock off: the keypad's Insert, Delete and arrows are those keys.
      {Qt::Key_Insert, Qt::KeypadModifier, 45}, {Qt::Key_Down, Qt::KeypadModifier, 40},
      {Qt::Key_Delete, Qt::KeypadModifier, 46}, {Qt::Key_unknown, Qt::NoModifier, 0},
  };
  for (const KeyCase& c : cases) {
    // The event is built by hand and never sent, so no window or application object is needed.
    const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers);
    // The hex setting affects only the Qt key in the failure text.
    EXPECT_EQ(platform::KeyCodeOf(event), c.code) << "Qt key 0x" << std::hex << c.qtKey;
  }
}

}  // namespace
