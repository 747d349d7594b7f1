// The speed button: click, mouse-down and mouse-up as the toolkit's, without the focus.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <string>
#include <vector>

#include "platform/SpeedButton.h"

namespace {

// Drives TSpeedButton with synthetic mouse events and with click(), and checks what it signals.
// Recorded connects to the three signals and appends one string per emission to a single vector,
// so one comparison covers both which signals came and in what order. Its lambdas capture this, so
// a Recorded must stay where it was built while the button can still emit.
struct Recorded {
  explicit Recorded(TSpeedButton* b) : button(b) {
    QObject::connect(b, &TSpeedButton::mouseDown, [this](Qt::MouseButton m) { events.push_back(Name("down", m)); });
    QObject::connect(b, &TSpeedButton::mouseUp, [this](Qt::MouseButton m) { events.push_back(Name("up", m)); });
    QObject::connect(b, &TSpeedButton::clicked, [this] { events.push_back("click"); });
  }
  static std::string Name(const char* what, Qt::MouseButton m) {
    return std::string(what) + (m == Qt::LeftButton ? " left" : m == Qt::RightButton ? " right" : " other");
  }
  TSpeedButton* button;
  std::vector<std::string> events;
};

TEST(SpeedButton, ClicksOnTheLeftButtonReleasedOverIt) {
  QWidget parent;
  parent.resize(200, 100);
  auto* button = new TSpeedButton(&parent);
  button->setGeometry(10, 10, 80, 30);
  parent.show();
  Recorded r(button);
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::mouseClick(button, Qt::RightButton);
  QTest::mousePress(button, Qt::LeftButton);
  // The point is in the button's own coordinates and the button is 80 wide, so x 150 lies outside:
  // down and up are recorded, but no click.
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(150, 15));  // released beside it
  button->click();
  EXPECT_EQ(r.events, (std::vector<std::string>{"down left", "up left", "click", "down right", "up right", "down left",
                                                "up left", "down left", "up left", "click"}));
  EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

TEST(SpeedButton, AHandlerMayDestroyTheButton) {
  QWidget parent;
  QPointer<TSpeedButton> button = new TSpeedButton(&parent);
  button->resize(80, 30);
  bool clicked = false;
  // Deletes the sender between mouse-up and clicked. The QPointer then turns null, and clicked
  // must not follow from the destroyed button.
  QObject::connect(button, &TSpeedButton::mouseUp, [&] { delete button.data(); });
  QObject::connect(button, &TSpeedButton::clicked, [&] { clicked = true; });
  button->click();
  EXPECT_FALSE(button);
  EXPECT_FALSE(clicked);
}

TEST(SpeedButton, KeepsCaptionColoursAndPaintFont) {
  TSpeedButton button;
  button.setCaption(QStringLiteral("GOTOWE"));
  button.setColor(Qt::white);
  button.setFontColor(Qt::red);
  const QFont font(QStringLiteral("Arial"), 17, QFont::Bold);
  button.setPaintFont(font);
  EXPECT_EQ(button.caption(), QStringLiteral("GOTOWE"));
  EXPECT_EQ(button.color(), QColor(Qt::white));
  EXPECT_EQ(button.fontColor(), QColor(Qt::red));
  EXPECT_EQ(button.paintFont(), font);
}

}  // namespace
