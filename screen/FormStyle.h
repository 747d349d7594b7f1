#pragma once
// Colours, pens and the module's error text shared by the parts of the training form.
#include <QColor>
#include <string>

namespace kv {

inline const QColor kFormColour(0x7D, 0xD2, 0xA4);   // form and task area
inline const QColor kCellColour(0xFE, 0xFD, 0xF1);   // grid cell background
inline const QColor kCellBorder(0x00, 0x80, 0x00);   // grid cell border; the hidden cursor
inline const QColor kFrameYellow(0xFC, 0xE9, 0x03);  // big frame and cursor pen
inline const QColor kCursorYellow(0xFF, 0xFF, 0x00); // cursor brush while shown
inline const QColor kRightGreen(0x59, 0xB3, 0x2F);   // right answer
inline const QColor kWrongRed(0xFF, 0x00, 0x00);     // wrong answer; bar captions
inline constexpr int kFramePen = 8;                  // pen of the big, cursor and answer frames

}  // namespace kv

// "Moduł: <host dir>/qev_Kormelandistavur.so" + a line break + text: the module's error message.
std::string ModuleMessage(const std::string& text);
