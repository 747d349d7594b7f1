#pragma once
// A settings form shown and active on the offscreen screen, with a message recorder, and the
// ways a user reaches its fields: clicking, typing, leaving with Tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>

#include "platform/MessageService.h"
#include "platform/UpDown.h"
#include "settings/PanelCont.h"

class ShownPage : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TKormelandistavurPanelForm>();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void TearDown() override { form.reset(); }

  // Full names carry the module prefix.
  template <class T>
  T* Control(const char* name) const {
    T* found = form->Panel_Kormelandistavur->findChild<T*>(QStringLiteral("Kormelandistavur") + QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // Clicks into the field, replaces its text by typing, and leaves it with Tab.
  static void TypeAndTab(QLineEdit* edit, const QString& text) {
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  static void TypeInto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
  }
  static void ClickUp(TUpDown* spinner) { QTest::mouseClick(spinner, Qt::LeftButton, {}, QPoint(8, 5)); }
  static void ClickDown(TUpDown* spinner) { QTest::mouseClick(spinner, Qt::LeftButton, {}, QPoint(8, 18)); }
  static void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }

  static std::string Str(const QLineEdit* edit) { return edit->text().toStdString(); }

  platform::ScopedMessageRecorder messages;
  std::unique_ptr<TKormelandistavurPanelForm> form;
};
