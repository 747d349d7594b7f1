// The form as the engine sees it: controls named without the prefix, and its lifetime when the
// host takes the panel into its own window.
#include <QComboBox>

#include "ShownPage.h"

namespace {

// Drives the page through ISettingsPage as the engine would, without showing the form. Unknown
// names are part of the contract: they read as empty text, unchecked or index -1, and writes to
// them do nothing.
TEST(SettingsPage, ReachesTheControlsByTheirNamesWithoutPrefix) {
  platform::ScopedMessageRecorder messages;
  TKormelandistavurPanelForm form;
  ISettingsPage& page = form;
  EXPECT_TRUE(page.HasControl("EPoziom"));
  EXPECT_TRUE(page.HasControl("UDPoziomMaterial"));
  EXPECT_FALSE(page.HasControl("KormelandistavurEPoziom"));
  EXPECT_FALSE(page.HasControl("EMinLiczbaZadan"));  // this page has no minimum-tasks row

  EXPECT_EQ(page.Text("ECzasTreningu"), "30");
  EXPECT_EQ(page.Text("EPoziomAktualny"), "60-80");
  EXPECT_EQ(page.Text("Nope"), "");
  // The row's check box is off and the field disabled, yet a write from code goes through;
  // disabling stops the user, not the engine.
  page.SetText("EPoziomMaterial", "4");
  EXPECT_EQ(page.Text("EPoziomMaterial"), "4");

  EXPECT_TRUE(page.Checked("CkPoziom"));
  EXPECT_TRUE(page.Checked("RBAnalogieWZdaniu"));
  EXPECT_FALSE(page.Checked("RBAnalogie"));
  EXPECT_TRUE(page.Checked("CkCzasTreningu"));  // hidden, still read
  EXPECT_FALSE(page.Checked("Nope"));

  // Index 1 is "poziom", as indexes count from 0.
  EXPECT_EQ(page.ItemIndex("CBInfoPanel"), 1);
  page.SetItemIndex("CBSzybkosc", 2);
  EXPECT_EQ(page.ItemIndex("CBSzybkosc"), 2);
  EXPECT_EQ(page.ItemIndex("Nope"), -1);

  // Positions write the field; maxima bound what the field accepts.
  page.SetMaximum("UDPoziom", 20);
  page.SetPosition("UDPoziom", 7);
  EXPECT_EQ(page.Text("EPoziom"), "7");
  // The maximum was lowered to 20 before, so 25 ends as 20 in the field. The bound has to be set
  // first for the position to be held to it.
  page.SetPosition("UDPoziom", 25);
  EXPECT_EQ(page.Text("EPoziom"), "20");
  // A spinner holds 16-bit values.
  page.SetMaximum("UDPoziomMaterial", 70000);
  // The maximum is cut to the largest signed 16-bit value. Plain truncation would have wrapped
  // 70000 to 70000 - 65536 = 4464.
  EXPECT_EQ(form.UDPoziomMaterial->maximum(), 32767);
  // Neither call has a result to check; the test passes if both return and leave no message
  // behind.
  page.SetPosition("Nope", 3);
  page.SetMaximum("Nope", 3);

  page.SetLevelMaximum(1, 12);
  EXPECT_EQ(form.levelMaxima[1], 12);
  // The text lists full names with the prefix, and a combo box by its current entry and not by its
  // index: index 2, set above, appears as "szybkie".
  EXPECT_NE(page.PropertiesText().find("KormelandistavurCBSzybkosc=szybkie; "), std::string::npos);
  EXPECT_TRUE(messages.messages.empty());
}

// Reparenting gives the panel a second owner in Qt's sense, so both orders of destruction are
// tried: form first, then host first.
TEST(SettingsPage, TheFormOwnsThePanelWhereverTheHostPutsIt) {
  // QPointer turns null when its object is destroyed, which makes the deletion visible after the
  // form is gone.
  QPointer<QFrame> panel;
  {
    QWidget host;
    auto form = std::make_unique<TKormelandistavurPanelForm>();
    panel = form->Panel_Kormelandistavur;
    // From here on the host would delete the panel too. Destroying the form first removes the
    // panel from the host's children, so the host finds nothing left to delete.
    panel->setParent(&host);
    host.show();
    form.reset();  // the module finalises before the host closes its window
    EXPECT_TRUE(panel.isNull());
  }
  {
    TKormelandistavurPanelForm form;
    {
      QWidget host;
      form.Panel_Kormelandistavur->setParent(&host);
    }
    // The host destroyed its window with the panel: the page answers empty, without a crash.
    EXPECT_TRUE(form.Panel_Kormelandistavur.isNull());
    EXPECT_EQ(form.PropertiesText(), "");
    EXPECT_EQ(form.Text("EPoziom"), "");
    EXPECT_FALSE(form.HasControl("EPoziom"));
    form.SetPosition("UDPoziom", 3);
  }
}

// Destroying a window takes the focus from the field being edited, and leaving a field can trigger
// its check. The page must survive that while its controls are disappearing.
TEST(SettingsPage, TheHostMayDestroyItsWindowWhileAFieldIsBeingEdited) {
  platform::ScopedMessageRecorder messages;
  TKormelandistavurPanelForm form;
  // Held by pointer so that the window can be destroyed at a chosen moment while the form lives
  // on.
  auto host = std::make_unique<QWidget>();
  host->resize(640, 400);
  form.Panel_Kormelandistavur->setParent(host.get());
  host->show();
  host->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
  auto* edit = form.Panel_Kormelandistavur->findChild<QLineEdit*>(QStringLiteral("KormelandistavurEPoziom"));
  ASSERT_NE(edit, nullptr);
  QTest::mouseClick(edit, Qt::LeftButton);
  // "x" is not a number, so the field holds text that a check on leaving could object to.
  QTest::keyClicks(edit, QStringLiteral("x"));
  host.reset();
  EXPECT_TRUE(form.Panel_Kormelandistavur.isNull());
  // One message about the bad text is accepted, a repeated one is not.
  EXPECT_LE(messages.messages.size(), 1u);
  EXPECT_EQ(form.PropertiesText(), "");
}

// The same situation with the host's window left standing: the panel alone is deleted, directly
// and not through its parent.
TEST(SettingsPage, TheHostMayDeleteThePanelWhileAFieldIsBeingEdited) {
  platform::ScopedMessageRecorder messages;
  TKormelandistavurPanelForm form;
  QWidget host;
  host.resize(640, 400);
  form.Panel_Kormelandistavur->setParent(&host);
  host.show();
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  auto* edit = form.Panel_Kormelandistavur->findChild<QLineEdit*>(QStringLiteral("KormelandistavurEPoziom"));
  ASSERT_NE(edit, nullptr);
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClicks(edit, QStringLiteral("x"));
  // Deleting the raw pointer also takes the panel out of the host's children and clears the form's
  // guarded pointer, so neither tries to delete it again.
  delete form.Panel_Kormelandistavur.data();
  EXPECT_LE(messages.messages.size(), 1u);
  EXPECT_EQ(form.PropertiesText(), "");
}

// Stricter than the two tests before: when the form itself goes, not even one message is accepted,
// although the field holds the same bad text.
TEST(SettingsPage, DestroyingTheFormWhileAFieldIsBeingEditedShowsNothing) {
  platform::ScopedMessageRecorder messages;
  auto form = std::make_unique<TKormelandistavurPanelForm>();
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  auto* edit = form->Panel_Kormelandistavur->findChild<QLineEdit*>(QStringLiteral("KormelandistavurEPoziom"));
  ASSERT_NE(edit, nullptr);
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClicks(edit, QStringLiteral("x"));
  // The recorder was created before the form and outlives it, so a message raised during
  // destruction would be caught as well.
  form.reset();
  EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
