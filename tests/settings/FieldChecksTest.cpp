// The checks on the numeric fields, the threshold coupling, the row switches and the devices
// rule, driven through widget events on the shown form.
#include <QPushButton>
#include <algorithm>
#include <functional>

#include "ShownPage.h"

namespace {

using platform::MessageButtons;
using platform::MessageIcon;

// Types into the fields as a user would, moves the focus away and compares the text left in the
// field and the messages recorded. Leaving a field is what starts its check, so a test has to type
// and leave before it looks. A rejected entry gives one message and the earlier text back; an
// accepted one is trimmed and passed on to the spinner and, for a threshold, to its partner field.
// The form and the recorder come from the fixture and last for one test, so message counts add up
// unless a test clears them.
const std::string kInvalidTail = ".\nMusi być wprowadzona wartość numeryczna dodatnia.";

// One visit to one field. For a rejected entry the text shown afterwards is the one the page was
// built with, such as 30 for the training time.
struct ExitCase {
  const char* field;
  QString typed;  // typed key by key, or pasted when it holds characters without a key
  std::string message;  // empty: accepted
  std::string shown;    // the field's text afterwards
};

class FieldChecks : public ShownPage {};

// Covers both kinds of rejection: text that is not made of digits, and numbers outside the field's
// range. An accepted number keeps its leading zeros, so "007" stays as typed.
TEST_F(FieldChecks, LeavingAFieldAcceptsOrRejectsWhatWasTyped) {
  const ExitCase cases[] = {
      {"ECzasTreningu", QStringLiteral("  12 "), "", "12"},
      {"ECzasTreningu", QStringLiteral("\t7\r\n"), "", "7"},
      {"ECzasTreningu", QStringLiteral("0"), "Wartość poza zakresem: 0.\nDopuszczalny zakres to: 5 - 60.", "30"},
      {"ECzasTreningu", QStringLiteral("61"), "Wartość poza zakresem: 61.\nDopuszczalny zakres to: 5 - 60.", "30"},
      {"ECzasTreningu", QStringLiteral("-5"), "Nieprawidłowa wartość: -5" + kInvalidTail, "30"},
      {"ECzasTreningu", QStringLiteral("1:5"), "Nieprawidłowa wartość: 1:5" + kInvalidTail, "30"},
      {"ECzasTreningu", QStringLiteral("1 5"), "Nieprawidłowa wartość: 1 5" + kInvalidTail, "30"},
      {"ECzasTreningu", QStringLiteral("+5"), "Nieprawidłowa wartość: +5" + kInvalidTail, "30"},
      {"ECzasTreningu", QString(), "Nieprawidłowa wartość: " + kInvalidTail, "30"},
      {"ECzasTreningu", QStringLiteral("   "), "Nieprawidłowa wartość: " + kInvalidTail, "30"},
      // Digits of another script are not the digits 0 to 9.
      {"ECzasTreningu", QString::fromUtf8("\u0661\u0662"), "Nieprawidłowa wartość: \u0661\u0662" + kInvalidTail, "30"},
      // Past the int range: out of range, not wrapped into it.
      {"EPoziom", QStringLiteral("4294967297"), "Wartość poza zakresem: 4294967297.\nDopuszczalny zakres to: 1 - 100.",
       "1"},
      {"EPoziom", QStringLiteral("007"), "", "007"},
      // This exercise lowers the corrections' minimum to 0.
      {"ELiczbaPoprawek", QStringLiteral("0"), "", "0"},
      {"ELiczbaPoprawek", QStringLiteral("4"), "Wartość poza zakresem: 4.\nDopuszczalny zakres to: 0 - 3.", "2"},
      {"EPoziomWyzszy", QStringLiteral("14"), "Wartość poza zakresem: 14.\nDopuszczalny zakres to: 15 - 100.", "80"},
      {"EPoziomNizszy", QStringLiteral("86"), "Wartość poza zakresem: 86.\nDopuszczalny zakres to: 0 - 85.", "60"},
      {"EPoziomMaterial", QStringLiteral("x"), "Nieprawidłowa wartość: x" + kInvalidTail, "1"},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- '" + c.typed.toStdString() + "'");
    // A new form for each case keeps an accepted value from becoming the text put back in the next
    // one. Widget pointers must be fetched after this line, as the old form is deleted here.
    form = std::make_unique<TKormelandistavurPanelForm>();
    form->show();
    form->activateWindow();
    // Focus events reach the fields only in an active window, and the checks depend on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // As built, the general level is in use and this field is disabled; the click enables it.
    if (std::string(c.field) == "EPoziomMaterial") Click(Control<QCheckBox>("CkPoziomMaterial"));
    messages.messages.clear();

    QLineEdit* edit = Control<QLineEdit>(c.field);
    // Keys are sent only for characters from space to tilde. A typed Tab would leave the field
    // early, so "\t7\r\n" is inserted instead. The empty string counts as keyed, because all_of()
    // is true for an empty range.
    const bool keyed = std::all_of(c.typed.begin(), c.typed.end(), [](QChar ch) { return ch >= u' ' && ch < u'\x7f'; });
    if (keyed) {
      TypeAndTab(edit, c.typed);
    } else {
      TypeInto(edit, QString());
      edit->insert(c.typed);
      QTest::keyClick(edit, Qt::Key_Tab);
    }
    // A rejected entry does not hold the focus in the field.
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(Str(edit), c.shown);
    if (c.message.empty()) {
      EXPECT_TRUE(messages.messages.empty());
    } else {
      // Stops on failure, since the lines below read the first message.
      ASSERT_EQ(messages.messages.size(), 1u);
      EXPECT_EQ(messages.messages[0].text, c.message);
      EXPECT_EQ(messages.messages[0].icon, MessageIcon::Error);
      EXPECT_EQ(messages.messages[0].buttons, MessageButtons::Cancel);
    }
  }
}

// The accepted 45 replaces the 30 of the built page as the text to return to, so both "abc" and
// "99" end as 45. They account for the two messages; the visit to the other field adds none.
TEST_F(FieldChecks, TheTextPutBackIsTheOneTheFieldHadOnThisVisit) {
  QLineEdit* edit = Control<QLineEdit>("ECzasTreningu");
  TypeAndTab(edit, QStringLiteral("45"));
  TypeAndTab(edit, QStringLiteral("abc"));
  EXPECT_EQ(Str(edit), "45");
  // Another field's visit in between does not change what this field gets back.
  TypeAndTab(Control<QLineEdit>("EPoziom"), QStringLiteral("3"));
  TypeAndTab(edit, QStringLiteral("99"));
  EXPECT_EQ(Str(edit), "45");
  EXPECT_EQ(messages.messages.size(), 2u);
  // The spinner follows the accepted number.
  EXPECT_EQ(Control<TUpDown>("UDCzasTreningu")->position(), 45);
}

// Here the focus leaves by the mouse instead of Tab. In the second half the field gets 3 back
// before its row is switched off, so the disabled field does not keep the rejected 9.
TEST_F(FieldChecks, ClickingElsewhereLeavesTheFieldToo) {
  QLineEdit* edit = Control<QLineEdit>("ECzasTreningu");
  TypeInto(edit, QStringLiteral("x1"));
  QTest::mouseClick(Control<QLineEdit>("EPoziomWyzszy"), Qt::LeftButton);
  EXPECT_EQ(Str(edit), "30");
  ASSERT_EQ(messages.messages.size(), 1u);

  // A click on a row's check box: the check runs first, then the row switches.
  QLineEdit* reaction = Control<QLineEdit>("ECzasReakcji");
  Click(Control<QCheckBox>("CkCzasReakcji"));
  TypeInto(reaction, QStringLiteral("9"));
  Click(Control<QCheckBox>("CkCzasReakcji"));
  EXPECT_EQ(Str(reaction), "3");
  EXPECT_FALSE(reaction->isEnabled());
  EXPECT_EQ(messages.messages.size(), 2u);  // the upper threshold's visit passed silently
}

// The typed 500 lies outside 5 - 60, so each way of closing must put 30 back and leave exactly one
// message, whatever focus and close events it brings.
TEST_F(FieldChecks, ClosingTheDialogRunsTheCheckOnce) {
  struct Close {
    const char* how;
    std::function<void()> close;
    int result;
  };
  // The lambdas look up the form when they run, not when they are made, so they act on the one
  // created in the current round.
  const Close ways[] = {
      {"Escape", [this] { QTest::keyClick(Control<QLineEdit>("ECzasTreningu"), Qt::Key_Escape); }, QDialog::Rejected},
      {"Enter", [this] { QTest::keyClick(Control<QLineEdit>("ECzasTreningu"), Qt::Key_Return); }, QDialog::Accepted},
      {"close()", [this] { form->close(); }, QDialog::Rejected},
      {"Zastosuj", [this] { QTest::mouseClick(form->BZastosuj, Qt::LeftButton); }, QDialog::Accepted},
  };
  for (const Close& way : ways) {
    SCOPED_TRACE(way.how);
    form = std::make_unique<TKormelandistavurPanelForm>();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    messages.messages.clear();
    TypeInto(Control<QLineEdit>("ECzasTreningu"), QStringLiteral("500"));
    way.close();
    // Lets events queued by the closing arrive first, so that a second check among them would be
    // counted.
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), way.result);
    EXPECT_EQ(Str(Control<QLineEdit>("ECzasTreningu")), "30");
    EXPECT_EQ(messages.messages.size(), 1u);
  }
}

// A box that takes the focus while it is up, as a real modal box does.
class FocusTakingBox : public platform::RecordingMessageService {
 public:
  // Moves the focus to the other field, back to the checked one and away again before recording
  // the message. Without a thief it only records.
  platform::MessageResult Show(const std::string& text, const std::string& caption, MessageIcon icon,
                               MessageButtons buttons) override {
    if (thief != nullptr) {
      thief->setFocus(Qt::OtherFocusReason);
      owner->setFocus(Qt::OtherFocusReason);
      thief->setFocus(Qt::OtherFocusReason);
    }
    return RecordingMessageService::Show(text, caption, icon, buttons);
  }
  // Both widgets belong to the form and are only borrowed here.
  QWidget* thief = nullptr;
  QWidget* owner = nullptr;
};

// The check in progress must not be started again by the focus moves of its own message, nor may
// these start a check of the other field.
TEST_F(FieldChecks, FocusMovesWhileTheBoxIsUpDoNotCheckAgain) {
  FocusTakingBox box;
  platform::SetMessageService(&box);
  QLineEdit* training = Control<QLineEdit>("ECzasTreningu");
  QLineEdit* level = Control<QLineEdit>("EPoziom");
  box.thief = level;
  box.owner = training;
  // setText() involves no focus change, so the spaces stay until a check trims them. That makes an
  // unwanted check visible.
  level->setText(QStringLiteral("  5"));  // as the engine might leave it
  TypeAndTab(training, QStringLiteral("x"));
  // Put back before the first ASSERT, which may leave the test early: the box is a local object,
  // and the service must not point to it after the test.
  platform::SetMessageService(&messages);
  ASSERT_EQ(box.messages.size(), 1u);
  EXPECT_EQ(Str(training), "30");
  // The focus moves of the box neither checked nor trimmed the other field...
  EXPECT_EQ(Str(level), "  5");
  // ...which holds the focus now and is checked when it is left.
  ASSERT_TRUE(level->hasFocus());
  // The added x is rejected, and the text put back is 5 without the spaces. The message goes to
  // the fixture's recorder, which is in use again.
  QTest::keyClicks(level, QStringLiteral("x"));
  QTest::keyClick(level, Qt::Key_Tab);
  EXPECT_EQ(Str(level), "5");
  EXPECT_EQ(messages.messages.size(), 1u);
}

// One typed threshold and the three texts expected after it.
struct CouplingCase {
  const char* field;
  QString typed;
  std::string upper, lower, current;
};

// Fifteen is the least distance, not a fixed one: with the lower threshold at 80, an upper one of
// 100 leaves it alone, while a lower one of 80 lifts an upper one of 70 to 95. The current range
// runs from the lower threshold + 1 to the upper one - 1, so 55 and 70 give 56-69.
TEST_F(FieldChecks, TypedThresholdsStayFifteenApart) {
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziomAktualny")), "60-80");
  const CouplingCase cases[] = {
      {"EPoziomWyzszy", QStringLiteral("70"), "70", "55", "56-69"},
      {"EPoziomNizszy", QStringLiteral("80"), "95", "80", "81-94"},
      {"EPoziomWyzszy", QStringLiteral("100"), "100", "80", "81-99"},
      {"EPoziomNizszy", QStringLiteral("85"), "100", "85", "86-99"},
      {"EPoziomWyzszy", QStringLiteral("15"), "15", "0", "1-14"},
      {"EPoziomNizszy", QStringLiteral("0"), "15", "0", "1-14"},
      {"EPoziomWyzszy", QStringLiteral("050"), "50", "0", "1-49"},
  };
  // The rows share one form and each starts from the thresholds the row before it left, so their
  // order matters.
  for (const CouplingCase& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.typed.toStdString());
    TypeAndTab(Control<QLineEdit>(c.field), c.typed);
    EXPECT_EQ(Str(Control<QLineEdit>("EPoziomWyzszy")), c.upper);
    EXPECT_EQ(Str(Control<QLineEdit>("EPoziomNizszy")), c.lower);
    EXPECT_EQ(Str(Control<QLineEdit>("EPoziomAktualny")), c.current);
  }
  EXPECT_TRUE(messages.messages.empty());
}

// Typing 75 first makes the lower threshold 60, the least distance, so a single step of either
// spinner has to move both. Down from 75 gives 74 and 59; up from 59 gives 60 and 75.
TEST_F(FieldChecks, SpinnerClicksStepAndCoupleLikeTyping) {
  TUpDown* upper = Control<TUpDown>("UDPoziomWyzszy");
  TUpDown* lower = Control<TUpDown>("UDPoziomNizszy");
  TypeAndTab(Control<QLineEdit>("EPoziomWyzszy"), QStringLiteral("75"));
  ClickDown(upper);
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziomWyzszy")), "74");
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziomNizszy")), "59");
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziomAktualny")), "60-73");
  EXPECT_EQ(upper->position(), 74);
  EXPECT_EQ(lower->position(), 59);

  ClickUp(lower);
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziomWyzszy")), "75");
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziomAktualny")), "61-74");

  // The arrow keys in the field step as well.
  QLineEdit* upperEdit = Control<QLineEdit>("EPoziomWyzszy");
  QTest::mouseClick(upperEdit, Qt::LeftButton);
  QTest::keyClick(upperEdit, Qt::Key_Down);
  EXPECT_EQ(Str(upperEdit), "74");
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziomNizszy")), "59");
}

// The step starts from the text in the field, 59, although that has not been checked yet. The
// second click finds the maximum of 60 and changes nothing.
TEST_F(FieldChecks, ASpinnerStepsTheNumberInItsFieldWithinTheRange) {
  QLineEdit* edit = Control<QLineEdit>("ECzasTreningu");
  TUpDown* spinner = Control<TUpDown>("UDCzasTreningu");
  TypeInto(edit, QStringLiteral("59"));  // not left yet: the spinner reads what is typed
  ClickUp(spinner);
  EXPECT_EQ(Str(edit), "60");
  ClickUp(spinner);
  EXPECT_EQ(Str(edit), "60");
  EXPECT_TRUE(edit->hasFocus());  // the spinner does not take the focus
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(messages.messages.empty());
}

// Covers both ways into the row, keys in the edit and clicks on the spinner. The same spinner
// click that leaves 3 alone while the row is off gives 4 once it is on.
TEST_F(FieldChecks, ADisabledRowCannotBeEdited) {
  QCheckBox* box = Control<QCheckBox>("CkCzasReakcji");
  QLineEdit* edit = Control<QLineEdit>("ECzasReakcji");
  TUpDown* spinner = Control<TUpDown>("UDCzasReakcji");
  ASSERT_FALSE(box->isChecked());
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(spinner->isEnabled());
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClicks(edit, QStringLiteral("5"));
  ClickUp(spinner);
  EXPECT_EQ(Str(edit), "3");

  Click(box);
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(spinner->isEnabled());
  ClickUp(spinner);
  EXPECT_EQ(Str(edit), "4");
  Click(box);
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(spinner->isEnabled());
  EXPECT_EQ(Str(edit), "4");  // switched off, the row keeps its value
}

// The keyboard and the mouse are checked as built. With the keyboard off, the mouse is the last
// device and its click is undone; once the touch screen is checked, the mouse can be switched off.
TEST_F(FieldChecks, TheLastCheckedDeviceCannotBeUnchecked) {
  QCheckBox* keyboard = Control<QCheckBox>("CkKlawiatura");
  QCheckBox* mouse = Control<QCheckBox>("CkMysz");
  QCheckBox* panel = Control<QCheckBox>("CkPanel");
  QCheckBox* touch = Control<QCheckBox>("CkEkran");
  Click(keyboard);
  EXPECT_FALSE(keyboard->isChecked());
  Click(mouse);
  EXPECT_TRUE(mouse->isChecked());
  // Space on the focused box is a click too.
  QTest::keyClick(mouse, Qt::Key_Space);
  EXPECT_TRUE(mouse->isChecked());
  Click(touch);
  Click(mouse);
  EXPECT_FALSE(mouse->isChecked());
  EXPECT_TRUE(touch->isChecked());

  // A call from elsewhere with nothing checked checks the keyboard.
  touch->setChecked(false);
  // setChecked() emits no clicked(), so the rule has not run and no device is checked at this
  // point. The null argument names no box to check again, so the keyboard is taken.
  form->DeviceClick(nullptr);
  EXPECT_TRUE(keyboard->isChecked());
  EXPECT_FALSE(panel->isChecked() || mouse->isChecked() || touch->isChecked());
}

// The panel can be moved into a window other than its form. Closing that window has to check the
// field being edited: "abc" is rejected and 1 comes back.
TEST_F(FieldChecks, APanelInTheHostsWindowChecksWhenThatWindowCloses) {
  QWidget host;
  QFrame* panel = form->Panel_Kormelandistavur;
  panel->setParent(&host);
  panel->move(0, 0);
  host.resize(640, 400);
  form->hide();
  host.show();
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  TypeInto(Control<QLineEdit>("EPoziom"), QStringLiteral("abc"));
  host.close();
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziom")), "1");
  EXPECT_EQ(messages.messages.size(), 1u);
  // A QWidget deletes its children when it is destroyed, so the panel must leave the host before
  // the test ends.
  panel->setParent(nullptr);  // the form still owns it and deletes it
}

}  // namespace
