// The tempo dialog, driven without its event loop.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "components/ControlPanelFixture.h"
#include "components/TempoDialog.h"

namespace {

using bartest::Bar;

// Installs a driver for the lifetime of the object.
struct Driver {
  // The driver is static in ControlPanel and would outlive the test. The destructor clears it,
  // because the lambdas below capture local variables by reference and must not be called after
  // these are gone.
  explicit Driver(std::function<void(QWidget&)> driver) { ControlPanel::SetTempoDialogDriverForTesting(std::move(driver)); }
  ~Driver() { ControlPanel::SetTempoDialogDriverForTesting(nullptr); }
};

// Finds a choice by its exact text, or gives nullptr when there is none.
QRadioButton* Radio(QWidget& dialog, const char* text) {
  for (QRadioButton* b : dialog.findChildren<QRadioButton*>())
    if (b->text() == QString::fromUtf8(text)) return b;
  return nullptr;
}

// A tempo outside 1 to 3 opens the dialog with nothing checked, and closing it like that returns
// 0: current 4 gives 0, not 4. A click decides the result even when nothing was checked before.
TEST(TempoDialog, OpensWithTheCurrentTempoCheckedAndReturnsTheChecked) {
  struct Case {
    int current;
    const char* click;  // nullptr: closed unchanged
    int expected;
  };
  const Case cases[] = {{2, nullptr, 2}, {1, nullptr, 1}, {3, nullptr, 3}, {0, nullptr, 0}, {4, nullptr, 0},
                        {-1, nullptr, 0}, {2, "szybkie", 3}, {0, "wolne (domyślne)", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    Bar b(1024, 96);
    int calls = 0;
    QWidget* owner = nullptr;
    std::vector<bool> checkedOnOpening;
    Driver driver([&](QWidget& dialog) {
      ++calls;
      owner = dialog.parentWidget();
      EXPECT_TRUE(dialog.isModal() || !dialog.isVisible());
      // The texts stand in the order of tempos 1, 2 and 3, which lets the recorded checks be
      // compared with expectedChecks below.
      for (const char* text : {"wolne (domyślne)", "normalne", "szybkie"}) {
        QRadioButton* radio = Radio(dialog, text);
        ASSERT_NE(radio, nullptr) << text;
        checkedOnOpening.push_back(radio->isChecked());
      }
      // The click comes after the states have been recorded, so checkedOnOpening describes the
      // dialog as it opened.
      if (c.click != nullptr) Radio(dialog, c.click)->click();
    });
    EXPECT_EQ(b.bar->ChooseTempo(c.current), c.expected);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(owner, b.bar);
    const std::vector<bool> expectedChecks = {c.current == 1, c.current == 2, c.current == 3};
    EXPECT_EQ(checkedOnOpening, expectedChecks);
    EXPECT_TRUE(b.bar->findChildren<TempoDialog*>().isEmpty());  // destroyed after closing
  }
}

TEST(TempoDialog, HoweverItIsClosedTheCheckedTempoCounts) {
  Bar b(1024, 96);
  Driver driver([](QWidget& dialog) {
    Radio(dialog, "normalne")->setChecked(true);
    // Rejecting the dialog does not cancel the choice: it opened with 3, "normalne" was checked,
    // and the result is 2.
    static_cast<QDialog&>(dialog).reject();
  });
  EXPECT_EQ(b.bar->ChooseTempo(3), 2);
}

// The keys move the choice in a ring of three. From 2, Right goes to 3 and two Lefts go back to 1;
// from no choice, Down starts at the first and Up at the last. The OK button has to pass arrow
// keys on, so the last case goes from 2 to 3 without the focus on a choice.
TEST(TempoDialog, ArrowKeysMoveTheChoiceFromAnyControl) {
  struct Case {
    int current;
    std::vector<Qt::Key> keys;
    bool onOk;  // the keys go to the OK button instead of the focused choice
    int expected;
  };
  const Case cases[] = {
      {1, {Qt::Key_Down}, false, 2},
      {1, {Qt::Key_Down, Qt::Key_Down}, false, 3},
      {3, {Qt::Key_Down}, false, 1},  // wraps round
      {1, {Qt::Key_Up}, false, 3},
      {2, {Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}, false, 1},
      {0, {Qt::Key_Down}, false, 1},  // from no choice
      {0, {Qt::Key_Up}, false, 3},
      {2, {Qt::Key_Down}, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + (c.onOk ? " on OK" : ""));
    Bar b(1024, 96);
    Driver driver([&](QWidget& dialog) {
      dialog.show();
      QWidget* target = c.onOk ? dialog.findChild<QPushButton*>(QStringLiteral("BOK")) : dialog.focusWidget();
      ASSERT_NE(target, nullptr);
      if (!c.onOk) {
        EXPECT_TRUE(qobject_cast<QRadioButton*>(target) != nullptr) << "the keyboard starts on the choice";
      }
      // The focus moves along with the choice, so the receiver is looked up again before each key.
      // On the OK button the receiver stays the same.
      for (Qt::Key key : c.keys) QTest::keyClick(c.onOk ? target : dialog.focusWidget(), key);
      if (!c.onOk) {
        const auto* focused = qobject_cast<QRadioButton*>(dialog.focusWidget());
        EXPECT_TRUE(focused != nullptr && focused->isChecked()) << "the focus follows the choice";
      }
    });
    EXPECT_EQ(b.bar->ChooseTempo(c.current), c.expected);
  }
}

// Builds the dialog directly, without ControlPanel or a driver, as only its layout matters here.
TEST(TempoDialog, HasItsCaptionControlsAndDefaultButton) {
  TempoDialog dialog(nullptr, 1);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Przyspieszenie"));
  const QLabel* label = dialog.findChild<QLabel*>(QStringLiteral("LTempo"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("Określ tempo zadania:"));
  EXPECT_EQ(label->geometry(), QRect(8, 8, 177, 20));
  const QGroupBox* group = dialog.findChild<QGroupBox*>(QStringLiteral("GBTempo"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->title(), QStringLiteral("Tempo"));
  EXPECT_EQ(group->geometry(), QRect(8, 28, 176, 85));
  for (int tempo = 1; tempo <= 3; ++tempo) {
    EXPECT_EQ(dialog.button(tempo)->parentWidget(), group);
    // Button numbers start at 1 and the rows are 20 pixels apart, so the tops are 18, 38 and 58.
    EXPECT_EQ(dialog.button(tempo)->pos(), QPoint(28, 18 + 20 * (tempo - 1)));
  }
  const QPushButton* ok = dialog.findChild<QPushButton*>(QStringLiteral("BOK"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_EQ(ok->geometry(), QRect(100, 120, 82, 30));
  EXPECT_TRUE(ok->isDefault());
  // Every control lies inside the dialog.
  for (const QWidget* w : {static_cast<const QWidget*>(label), static_cast<const QWidget*>(group), static_cast<const QWidget*>(ok)})
    EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->objectName().toStdString();
  // Centred on the screen.
  const QRect screen = dialog.screen()->geometry();
  // One pixel of tolerance covers the rounding of centres, since QRect works in whole pixels.
  EXPECT_LE(std::abs(dialog.geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(dialog.geometry().center().y() - screen.center().y()), 1);
}

}  // namespace
