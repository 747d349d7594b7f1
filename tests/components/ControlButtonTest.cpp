// How a bar button paints: its background inset by 3, the centred caption, the frame line.
#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>

#include "components/ControlPanel.h"

namespace {

// The button on a magenta parent, so that what it leaves unpainted shows.
QImage Render(int frameWidth, const QString& caption = QString()) {
  QWidget parent;
  parent.resize(120, 60);
  QPalette palette = parent.palette();
  palette.setColor(QPalette::Window, Qt::magenta);
  parent.setPalette(palette);
  parent.setAutoFillBackground(true);
  auto* button = new ControlButton(&parent);
  button->setGeometry(10, 10, 100, 40);
  button->setColor(Qt::white);
  button->FrameWidth = frameWidth;
  button->FrameColor = Qt::blue;
  button->setCaption(caption);
  button->setPaintFont(QFont(QStringLiteral("Arial"), 14, QFont::Bold));
  button->setFontColor(Qt::black);
  return parent.grab(QRect(10, 10, 100, 40)).toImage();
}

TEST(ControlButton, StartsAsAHundredByTwentyButtonFace) {
  ControlButton button;
  EXPECT_EQ(button.size(), QSize(100, 20));
  EXPECT_EQ(button.color(), button.palette().color(QPalette::Button));
  EXPECT_EQ(button.FrameWidth, 1);
  EXPECT_EQ(button.FrameColor, QColor(Qt::black));
  EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
}

TEST(ControlButton, PaintsFrameInsetAndBackground) {
  struct Case {
    int frameWidth;
    int line;  // pixels of frame from each edge
  };
  for (const Case c : {Case{1, 1}, Case{3, 3}, Case{5, 5}, Case{0, 1}}) {
    SCOPED_TRACE(c.frameWidth);
    const QImage image = Render(c.frameWidth);
    const QColor blue(Qt::blue), white(Qt::white), magenta(Qt::magenta);
    for (int i = 0; i < 8; ++i) {
      // Along the middle of each edge, inwards.
      const QColor expected = i < c.line ? blue : i < 3 ? magenta : white;
      EXPECT_EQ(image.pixelColor(i, 20), expected) << i;
      EXPECT_EQ(image.pixelColor(99 - i, 20), expected) << i;
      EXPECT_EQ(image.pixelColor(50, i), expected) << i;
      EXPECT_EQ(image.pixelColor(50, 39 - i), expected) << i;
    }
  }
}

TEST(ControlButton, CentresItsCaption) {
  const QImage image = Render(3, QStringLiteral("NIE"));
  int left = 100, right = -1, top = 40, bottom = -1;
  for (int y = 3; y < 37; ++y)
    for (int x = 3; x < 97; ++x)
      if (qGray(image.pixel(x, y)) < 96) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "no caption painted";
  EXPECT_LE(std::abs((left + right) - 99), 3);   // centred across
  EXPECT_LE(std::abs((top + bottom) - 39), 6);   // and, by the font's line, down
}

}  // namespace
