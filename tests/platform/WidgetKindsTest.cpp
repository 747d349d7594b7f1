// The widget kinds Qt lacks: the up-down spinner, the shape and the radio group.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "platform/RadioGroup.h"
#include "platform/Shape.h"
#include "platform/UpDown.h"

namespace {

// Checks three widgets from outside: the spinner by mouse and key events and its edit's text, the
// shape by the pixels it renders, the radio group by its index and its clicked signal. Spinner
// puts an edit and a TUpDown on one host for the UpDown tests. The number then lives in two
// places, the position and the edit's text, and many checks settle which of them wins. Widgets are
// built anew in each test and for each row of the step table, so no state carries over.
const QPoint kUpperHalf(8, 5);
const QPoint kLowerHalf(8, 18);

struct Spinner {
  // The range goes in before the position, because setPosition clamps to the range in force.
  // Associating comes last and writes the position into the edit, so a spinner built with 8 starts
  // with the text "8".
  Spinner(int minimum, int maximum, int position) {
    edit = new QLineEdit(&host);
    spinner = new TUpDown(&host);
    // With a height of 24 the middle is at y 12, so kUpperHalf at y 5 steps up and kLowerHalf at y
    // 18 steps down.
    spinner->setGeometry(30, 0, 17, 24);
    spinner->setRange(minimum, maximum);
    spinner->setPosition(position);
    spinner->setAssociate(edit);
    host.show();
  }
  // Parent of the edit and the spinner, so it deletes both; the two pointers are not to be deleted
  // by hand.
  QWidget host;
  QLineEdit* edit;
  TUpDown* spinner;
};

struct StepCase {
  int minimum, maximum, position;
  const char* typed;  // nullptr: leave the written number
  QPoint half;
  int expected;
};

TEST(UpDown, AClickStepsTheEditsNumberWithinTheRange) {
  const StepCase cases[] = {
      {0, 10, 3, nullptr, kUpperHalf, 4},
      {0, 10, 3, nullptr, kLowerHalf, 2},
      {0, 10, 3, "7", kUpperHalf, 8},    // the edit's number first
      {0, 10, 3, " 7 ", kLowerHalf, 6},  // spaces around a number are no obstacle
      {0, 10, 3, "abc", kUpperHalf, 4},  // not a number: the position stands
      {0, 10, 3, "50", kUpperHalf, 4},   // outside the range: the position stands
      {0, 10, 10, nullptr, kUpperHalf, 10},
      {0, 10, 0, nullptr, kLowerHalf, 0},
      {-5, 5, 0, "-5", kLowerHalf, -5},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " '" + (c.typed ? c.typed : "") + "'");
    Spinner s(c.minimum, c.maximum, c.position);
    // Typing comes after the association, which would otherwise overwrite it. With position 3 and
    // "7" typed, the click starts from 7 and gives 8.
    if (c.typed != nullptr) s.edit->setText(QString::fromLatin1(c.typed));
    QTest::mouseClick(s.spinner, Qt::LeftButton, {}, c.half);
    EXPECT_EQ(s.spinner->position(), c.expected);
    // The text is checked on its own because position() may take its value from the edit.
    EXPECT_EQ(s.edit->text(), QString::number(c.expected));
  }
}

TEST(UpDown, MouseDownComesBeforeTheStepAndTheClickAfterIt) {
  Spinner s(1, 100, 5);
  std::vector<std::string> events;
  QObject::connect(s.spinner, &TUpDown::mouseDown, [&](TUpDown::Direction d) {
    // Stores the position as the handler sees it: 5 during mouse-down, 6 in the click after a step
    // up.
    events.push_back(std::string(d == TUpDown::Up ? "down:up " : "down:dn ") + std::to_string(s.spinner->position()));
  });
  QObject::connect(s.spinner, &TUpDown::clicked, [&](TUpDown::Direction d) {
    events.push_back(std::string(d == TUpDown::Up ? "click:up " : "click:dn ") + std::to_string(s.spinner->position()));
  });
  QTest::mouseClick(s.spinner, Qt::LeftButton, {}, kUpperHalf);
  QTest::mouseClick(s.spinner, Qt::LeftButton, {}, kLowerHalf);
  QTest::mouseClick(s.spinner, Qt::RightButton, {}, kUpperHalf);
  EXPECT_EQ(events, (std::vector<std::string>{"down:up 5", "click:up 6", "down:dn 6", "click:dn 5"}));

  // A mouse-down handler may change the range before the step.
  QObject::connect(s.spinner, &TUpDown::mouseDown, [&] { s.spinner->setMaximum(5); });
  // The two left clicks above left the position at 5. A step up would give 6, but the maximum of 5
  // set during mouse-down holds it there.
  QTest::mouseClick(s.spinner, Qt::LeftButton, {}, kUpperHalf);
  EXPECT_EQ(s.edit->text(), QStringLiteral("5"));

  s.spinner->setEnabled(false);
  // The recording handlers also noted the previous click, so the list is emptied before the
  // disabled spinner is tried.
  events.clear();
  QTest::mouseClick(s.spinner, Qt::LeftButton, {}, kLowerHalf);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(s.edit->text(), QStringLiteral("5"));
}

TEST(UpDown, ThePositionStaysInTheRangeAndWritesTheEdit) {
  Spinner s(1, 100, 8);
  EXPECT_EQ(s.edit->text(), QStringLiteral("8"));
  s.spinner->setPosition(0);
  EXPECT_EQ(s.spinner->position(), 1);
  EXPECT_EQ(s.edit->text(), QStringLiteral("1"));
  s.spinner->setPosition(200);
  EXPECT_EQ(s.spinner->position(), 100);
  // Reading the position takes a valid number from the edit.
  s.edit->setText(QStringLiteral("42"));
  EXPECT_EQ(s.spinner->position(), 42);
  // A narrower range moves the position, not what the edit shows.
  s.spinner->setMaximum(5);
  // The edit still shows 42, which is now outside 1 to 5, so reading the position does not take
  // it.
  EXPECT_EQ(s.spinner->position(), 5);
  EXPECT_EQ(s.edit->text(), QStringLiteral("42"));
  s.spinner->setMinimum(10);  // a minimum above the maximum: the position stays between them
  // Any value from 5 to 10 passes; which end wins is left open.
  EXPECT_GE(s.spinner->position(), 5);
  EXPECT_LE(s.spinner->position(), 10);
  // 16-bit values, as on Windows.
  s.spinner->setRange(-100000, 100000);
  EXPECT_EQ(s.spinner->minimum(), -32768);
  EXPECT_EQ(s.spinner->maximum(), 32767);
  s.spinner->setPosition(200);
  EXPECT_EQ(s.edit->text(), QStringLiteral("200"));
  s.spinner->setPosition(32767);
  // At the top of the 16-bit range a step up must neither pass 32767 nor wrap round to a negative
  // number.
  QTest::mouseClick(s.spinner, Qt::LeftButton, {}, kUpperHalf);
  EXPECT_EQ(s.spinner->position(), 32767);
}

TEST(UpDown, ArrowKeysInTheEditStepToo) {
  Spinner s(0, 10, 4);
  QSignalSpy clicks(s.spinner, &TUpDown::clicked);
  QTest::keyClick(s.edit, Qt::Key_Up);
  QTest::keyClick(s.edit, Qt::Key_Up);
  // The keypad modifier does not stop an arrow key from stepping: 4 goes to 5, 6 and back to 5,
  // with one clicked signal for each key.
  QTest::keyClick(s.edit, Qt::Key_Down, Qt::KeypadModifier);
  EXPECT_EQ(s.edit->text(), QStringLiteral("5"));
  EXPECT_EQ(clicks.count(), 3);
  QTest::keyClick(s.edit, Qt::Key_Up, Qt::ShiftModifier);  // not a step
  s.spinner->setArrowKeys(false);
  QTest::keyClick(s.edit, Qt::Key_Up);
  EXPECT_EQ(s.edit->text(), QStringLiteral("5"));
  EXPECT_EQ(clicks.count(), 3);
}

TEST(Shape, FillsWithTheBrushInsideAOnePixelPen) {
  QWidget host;
  auto* shape = new TShape(&host);
  shape->setGeometry(0, 0, 12, 8);
  shape->setBrushColor(QColor(0xA6, 0xCA, 0xF0));
  shape->setPenColor(Qt::black);
  const QImage image = shape->grab().toImage();
  // The points below are widget coordinates, which match image pixels only at a scale of one, so
  // the test stops on any other size.
  ASSERT_EQ(image.size(), QSize(12, 8));
  for (const QPoint p : {QPoint(0, 0), QPoint(11, 0), QPoint(0, 7), QPoint(11, 7), QPoint(5, 0), QPoint(0, 4)}) {
    EXPECT_EQ(image.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
  }
  // (1, 1) and (10, 6) touch the border from inside, so a pen two pixels wide would fail here.
  for (const QPoint p : {QPoint(1, 1), QPoint(10, 6), QPoint(5, 4)}) {
    EXPECT_EQ(image.pixelColor(p), QColor(0xA6, 0xCA, 0xF0)) << p.x() << "," << p.y();
  }
}

TEST(RadioGroup, ItemIndexIsTheCheckedItemOrMinusOne) {
  QWidget host;
  auto* group = new TRadioGroup(&host);
  group->setGeometry(0, 0, 120, 90);
  EXPECT_EQ(group->itemIndex(), -1);
  group->setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  EXPECT_EQ(group->itemIndex(), -1);
  group->setItemIndex(2);
  EXPECT_EQ(group->itemIndex(), 2);
  group->setItemIndex(-1);
  EXPECT_EQ(group->itemIndex(), -1);
  group->setItemIndex(1);
  // 7 is past the last index, 2. It clears the selection instead of keeping item 1.
  group->setItemIndex(7);
  EXPECT_EQ(group->itemIndex(), -1);

  host.show();
  QSignalSpy clicked(group, &TRadioGroup::clicked);
  // Aims near the left edge, where the indicator is drawn, since a one-letter caption may leave
  // the middle of the button blank.
  QTest::mouseClick(group->button(0), Qt::LeftButton, {}, QPoint(6, group->button(0)->height() / 2));
  EXPECT_EQ(group->itemIndex(), 0);
  EXPECT_EQ(clicked.count(), 1);
  // The buttons are stacked inside the frame without overlapping.
  EXPECT_LE(group->button(0)->geometry().bottom(), group->button(1)->geometry().top());
  EXPECT_LE(group->button(2)->geometry().bottom(), group->height());
}

}  // namespace
