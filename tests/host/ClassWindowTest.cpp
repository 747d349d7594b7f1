// The teacher's windows: the password in front of "Klasa", "Analiza zadań" and "Baza wyników…"
// (three wrong tries wait, by a clock moved by hand), forgotten on "Zmień użytkownika"; "Kto
// ćwiczy?" with the teacher's buttons and a group's names; the class list's changes as the teacher sees them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "host/ClassRosterDialog.h"
#include "host/ClassView.h"
#include "host/HostContext.h"
#include "host/MainWindow.h"
#include "host/TeacherPassword.h"
#include "host/TeacherPasswordDialog.h"
#include "host/UserDialog.h"
#include "platform/Clock.h"
#include "tests/common/TestFiles.h"

namespace {

// Answers the modal windows that open, in order, each with its own step; a window that no
// step is left for is rejected, so that no test hangs. Each window is answered once.
class Script {
 public:
  using Step = std::function<void(QWidget*)>;
  // Must be alive before the call that opens a window: that call blocks in the window's own event
  // loop, and the timer fires from inside it. The test reads `seen` once the call has returned.
  explicit Script(std::deque<Step> steps) : steps_(std::move(steps)) {
    // With interval 0 the timer fires whenever the running event loop is otherwise idle, so a step
    // comes after the events that were already waiting when the window opened.
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      // A window seen before that is modal again (its dialog closed while a request is waited
      // for) is no new window.
      if (modal == nullptr || std::any_of(shown_.begin(), shown_.end(), [modal](const auto& w) { return w == modal; })) return;
      // Noted before the step runs, so a step that leaves its window open is not followed by a
      // second one for the same window.
      shown_.append(modal);
      seen << modal->windowTitle();
      if (steps_.empty()) {
        // The title is already in `seen`, so an unexpected window shows up in the test's
        // comparison of titles.
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        return;
      }
      // Taken off the queue before it is called, so the queue already stands at the next window
      // whatever the step sets going.
      Step step = std::move(steps_.front());
      steps_.pop_front();
      step(modal);
    });
    timer_.start();
  }
  QStringList seen;  // the titles of the windows, in order

 private:
  std::deque<Step> steps_;
  QTimer timer_;
  // Guarded pointers turn null when a window is destroyed. A later window that gets the same
  // address is then still taken as new; with plain pointers it would go unanswered and the test
  // would hang.
  QList<QPointer<QWidget>> shown_;
};

// Every test starts with a SQLite file of its own, no teacher's password, the clock set by hand
// and Ala as the current user.
class TeacherWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetNowForTesting(46000.5);
    ASSERT_TRUE(context_.OpenStore(QString::fromStdString(dir_.file("db.sqlite"))));
    ASSERT_TRUE(context_.SetUser(QStringLiteral("Ala")));
  }
  // Runs after a failed assertion too, so the clock set by hand does not leak into later tests of
  // the same process.
  void TearDown() override { platform::ResetClock(); }
  // Writes the hash straight to the store, past the dialog, so `context_.teacher` stays closed and
  // the next protected window has to ask.
  void SetPassword(const QString& password) {
    ASSERT_TRUE(context_.store.SetTeacherPassword(teacherpassword::Hash(password)));
  }

  // Members are destroyed in reverse order, so the context with its open store goes before the
  // directory that holds the database file.
  testfiles::TempDir dir_;
  HostContext context_;
};

TEST_F(TeacherWindows, ThreeWrongTriesWaitAndTheRightOneOpensTheClassOncePerRun) {
  SetPassword(QStringLiteral("sowa"));
  QString waiting;
  // Starts as true, the value the test refuses, so a step that never ran cannot pass for a
  // disabled button.
  bool okDuringWait = true;
  auto typeInto = [](QWidget* modal, const QString& text) {
    auto* dialog = qobject_cast<TeacherPasswordDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->password()->setText(text);
    dialog->ok()->click();
  };
  // Held by pointer so that it can be ended before the next script starts; two live timers would
  // compete for the same window. The steps copy what they see into locals, as the dialog is gone
  // when the checks run.
  auto script = std::make_unique<Script>(std::deque<Script::Step>{[&](QWidget* modal) {
                   auto* dialog = qobject_cast<TeacherPasswordDialog*>(modal);
                   ASSERT_NE(dialog, nullptr);
                   // A wrong password leaves the dialog open, so all three tries go into one
                   // window and "Hasło nauczyciela" stands in `seen` once.
                   for (int i = 0; i < 3; ++i) typeInto(dialog, QStringLiteral("kot"));
                   waiting = dialog->message()->text();
                   okDuringWait = dialog->ok()->isEnabled();
                   // Exactly the 30 s of the message, so this also checks the edge: at 30 s the
                   // next try is allowed. Refresh() makes the dialog look at the moved clock; a
                   // click on a button still disabled would do nothing.
                   platform::AdvanceSeconds(30);
                   dialog->Refresh();
                   typeInto(dialog, QStringLiteral("sowa"));
                 },
                 [](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); }});
  MainWindow::OpenClass(context_, QString(), nullptr);
  const QStringList seen = script->seen;
  script.reset();
  EXPECT_EQ(waiting, QStringLiteral("Trzy złe próby. Następna za 30 s."));
  EXPECT_FALSE(okDuringWait);
  ASSERT_EQ(seen, (QStringList{QStringLiteral("Hasło nauczyciela"), QStringLiteral("Klasa")}));
  EXPECT_TRUE(context_.teacher.Opened());

  // Asked once per run: the class opens at once, and after another learner sits down, not.
  {
    Script again({[](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); }});
    MainWindow::OpenClass(context_, QString(), nullptr);
    EXPECT_EQ(again.seen, QStringList{QStringLiteral("Klasa")});
  }
  MainWindow window(context_);
  {
    Script change({[](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }});
    window.ChooseUser();
  }
  // The choice of a user was cancelled, yet the class is closed again: asking who practises is
  // enough to forget the password, whether or not the learner changes.
  EXPECT_FALSE(context_.teacher.Opened());
  Script refused({[](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }});
  // With the password refused, the title of the password window is the only one seen: nothing of
  // the database choice opens.
  window.ChooseDatabase();
  EXPECT_EQ(refused.seen, QStringList{QStringLiteral("Hasło nauczyciela")});
}

TEST_F(TeacherWindows, ThePasswordIsSetInTheClassTypedTwice) {
  ClassView view(context_.store, QString());
  TeacherPasswordDialog dialog;
  struct Case {
    const char* first;
    const char* second;
    bool accepted;
    const char* message;
  };
  // "ab" is repeated correctly but has 2 characters of the 4 needed; "sowa1" and "sowa2" are long
  // enough but differ. The dialog judges while the text changes, so the state of OK is read
  // without a click.
  for (const Case& c : {Case{"ab", "ab", false, "co najmniej 4"}, Case{"sowa1", "sowa2", false, "różnią"},
                        Case{"sowa1", "sowa1", true, ""}}) {
    dialog.password()->setText(QString::fromUtf8(c.first));
    dialog.repeat()->setText(QString::fromUtf8(c.second));
    EXPECT_EQ(dialog.ok()->isEnabled(), c.accepted) << c.first;
    EXPECT_TRUE(dialog.message()->text().contains(QString::fromUtf8(c.message))) << dialog.message()->text().toStdString();
  }
  // Without a password "Klasa" opens at once, with the button to set one; set, it is asked
  // for no more in this run, and the button offers to change it.
  QPointer<ClassView> klass;
  QString info, after;
  // Compares the whole label, with the & of its shortcut, and skips hidden buttons, so it tells
  // "Ustaw" from "Zmień" as the teacher sees them.
  auto button = [](QWidget* window, const QString& text) -> QPushButton* {
    for (auto* b : window->findChildren<QPushButton*>()) {
      if (b->text() == text && b->isVisible()) return b;
    }
    return nullptr;
  };
  Script script({[&](QWidget* modal) {
                   klass = qobject_cast<ClassView*>(modal);
                   ASSERT_NE(klass, nullptr);
                   QPushButton* set = button(klass, QStringLiteral("Ustaw &hasło nauczyciela…"));
                   ASSERT_NE(set, nullptr);
                   // Posted, not clicked here: the click opens a dialog that blocks in its own
                   // event loop. Qt does not fire a timer again while its handler is still
                   // running, so this step has to return before the script can answer that dialog.
                   QTimer::singleShot(0, set, &QPushButton::click);
                 },
                 [](QWidget* modal) {
                   auto* set = qobject_cast<TeacherPasswordDialog*>(modal);
                   ASSERT_NE(set, nullptr);
                   set->password()->setText(QStringLiteral("sowa1"));
                   set->repeat()->setText(QStringLiteral("sowa1"));
                   set->ok()->click();
                 },
                 [&](QWidget* modal) {
                   auto* box = qobject_cast<QMessageBox*>(modal);
                   ASSERT_NE(box, nullptr);
                   info = box->text();
                   box->accept();
                   // Once the box closes, "Klasa" is modal again, but the script has seen it and
                   // leaves it alone. This posted call reads the button's new label and closes the
                   // window; without it OpenClass would not return. The locals it refers to live
                   // on, as OpenClass is still running.
                   QTimer::singleShot(0, [&] {
                     if (button(klass, QStringLiteral("Zmień &hasło nauczyciela…")) != nullptr) after = QStringLiteral("zmień");
                     klass->accept();
                   });
                 }});
  MainWindow::OpenClass(context_, QString(), nullptr);
  EXPECT_EQ(script.seen, (QStringList{QStringLiteral("Klasa"), QStringLiteral("Ustaw hasło nauczyciela"),
                                      QStringLiteral("Hasło nauczyciela")}));
  EXPECT_TRUE(info.startsWith(QStringLiteral("Hasło nauczyciela ustawiono."))) << info.toStdString();
  EXPECT_EQ(after, QStringLiteral("zmień"));
  EXPECT_TRUE(teacherpassword::Matches(QStringLiteral("sowa1"), *context_.store.TeacherPassword()));
  // Whoever sets the password is not asked for it: setting it opens the class for this run.
  EXPECT_TRUE(context_.teacher.Opened());
}

TEST_F(TeacherWindows, WhoPractisesOffersTheTeachersButtonsAndAGroupsNames) {
  context_.store.AddUsers({QStringLiteral("Bartek"), QStringLiteral("Celina")}, QStringLiteral("5a"));
  UserDialog dialog({QStringLiteral("Ala"), QStringLiteral("Bartek"), QStringLiteral("Celina")}, QString());
  // The dialog is given names, not the store; when a group is picked, it gets that group's names
  // through this function.
  dialog.SetGroups(context_.store.Groups(),
                   [this](const QString& group) {
                     QStringList names;
                     for (const auto& u : context_.store.Learners(group)) names << u.name;
                     return names;
                   });
  dialog.show();
  EXPECT_TRUE(dialog.database()->isVisible());
  EXPECT_TRUE(dialog.klass()->isVisible());
  ASSERT_TRUE(dialog.group()->isVisible());
  // Found by the item's data, so the test does not depend on how the group is worded in the list.
  dialog.group()->setCurrentIndex(dialog.group()->findData(QStringLiteral("5a")));
  ASSERT_EQ(dialog.list()->count(), 2);
  EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("Bartek"));
  // Esc still closes it, as before.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);

  // At the start, before anyone was chosen, the button that Esc presses says it ends the program.
  HostContext fresh;
  // A second context on the same file: Ala is stored there, but this context has no current user
  // yet, which is what changes the label of the cancel button.
  ASSERT_TRUE(fresh.OpenStore(QString::fromStdString(dir_.file("db.sqlite"))));
  QString cancel;
  Script script({[&](QWidget* modal) {
    auto* who = qobject_cast<UserDialog*>(modal);
    ASSERT_NE(who, nullptr);
    cancel = who->cancel()->text();
    QTest::keyClick(who, Qt::Key_Escape);
  }});
  EXPECT_FALSE(MainWindow::AskForUser(fresh, nullptr));
  EXPECT_EQ(cancel, QStringLiteral("Zak&ończ"));
}

TEST_F(TeacherWindows, TaskAnalysisFromTheMainWindowIsBehindThePasswordAsKlasaIs) {
  SetPassword(QStringLiteral("sowa"));
  testfiles::TempDir modules;
  std::filesystem::copy_file(std::string(KV_FAKE_MODULE_DIR) + "/qev_Fake.so", modules.file("qev_Fake.so"));
  // Loaded before the window is built, so that the window has an exercise to analyse and its
  // button is enabled.
  context_.LoadModules(QString::fromStdString(modules.str()), qApp, QGuiApplication::primaryScreen());
  MainWindow window(context_);
  ASSERT_TRUE(window.analysisButton()->isEnabled());
  {
    Script refused({[](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }});
    window.analysisButton()->click();
    EXPECT_EQ(refused.seen, QStringList{QStringLiteral("Hasło nauczyciela")});
  }
  // Opens the class without the dialog, so the same click now leads straight to the analysis.
  context_.teacher.Open();
  Script opened({[](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); }});
  window.analysisButton()->click();
  EXPECT_EQ(opened.seen, QStringList{QStringLiteral("Analiza zadań")});
}

TEST(ClassRoster, TheMergeIsShownWithEachLearnersTrainings) {
  struct Case {
    int from, into;
    const char* text;
  };
  // Polish has three forms: 1 trening; treningi for numbers ending in 2 to 4; treningów for the
  // rest, and also for those ending in 12 to 14. So 22 gives treningi, while 112, whose last two
  // digits are 12, gives treningów.
  for (const Case& c : {Case{12, 30, "Zosia K. (12 treningów) → Zosia (30 treningów)"},
                        Case{1, 2, "Zosia K. (1 trening) → Zosia (2 treningi)"},
                        Case{22, 0, "Zosia K. (22 treningi) → Zosia (0 treningów)"},
                        Case{14, 112, "Zosia K. (14 treningów) → Zosia (112 treningów)"}}) {
    EXPECT_EQ(ClassRosterDialog::MergeText(QStringLiteral("Zosia K."), c.from, QStringLiteral("Zosia"), c.into),
              QString::fromUtf8(c.text));
  }
}

TEST_F(TeacherWindows, AMergeIsShownBeforehandWithBothLearnersTrainings) {
  // Neither name is in the store yet; UserNamed adds the learner, where FindUser below looks up
  // one that exists.
  const int from = context_.store.UserNamed(QStringLiteral("Zosia K."))->id;
  const int into = context_.store.UserNamed(QStringLiteral("Zosia"))->id;
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(context_.store.AddRun(from, QStringLiteral("Fake"), i + 1, RunRecord{}));
  // Both learners now have a run number 1 of the same exercise, so the merge has to cope with
  // equal numbers and still keep 2 + 1 = 3 trainings.
  ASSERT_TRUE(context_.store.AddRun(into, QStringLiteral("Fake"), 1, RunRecord{}));
  ClassRosterDialog roster(context_.store);
  for (int i = 0; i < roster.list()->topLevelItemCount(); ++i) {
    if (roster.list()->topLevelItem(i)->text(0) == QStringLiteral("Zosia K.")) roster.list()->setCurrentItem(roster.list()->topLevelItem(i));
  }
  ASSERT_EQ(roster.SelectedId(), from);
  QString shown;
  Script script({[](QWidget* modal) {
                   auto* choice = qobject_cast<QInputDialog*>(modal);
                   ASSERT_NE(choice, nullptr);
                   choice->setTextValue(QStringLiteral("Zosia"));
                   choice->accept();
                 },
                 [&](QWidget* modal) {
                   auto* box = qobject_cast<QMessageBox*>(modal);
                   ASSERT_NE(box, nullptr);
                   shown = box->text();
                   for (QAbstractButton* b : box->buttons()) {
                     // The button is found by its label, as the box's own wording replaces the
                     // standard buttons. "&Połącz" here confirms; "&Połącz z…" in the list below
                     // starts the merge.
                     if (b->text() == QStringLiteral("&Połącz")) b->click();
                   }
                 }});
  // Clicked directly, as no script step is running here: click() returns when both windows are
  // answered and the merge is done.
  for (auto* b : roster.findChildren<QPushButton*>()) {
    if (b->text() == QStringLiteral("&Połącz z…")) b->click();
  }
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Zosia K. (2 treningi) → Zosia (1 trening)"))) << shown.toStdString();
  EXPECT_EQ(context_.store.Trainings(into), 3);
  EXPECT_EQ(roster.status()->text(), QStringLiteral("Połączono."));
  // The list counts the trainings where they are now.
  QStringList rows;
  for (int i = 0; i < roster.list()->topLevelItemCount(); ++i) {
    rows << roster.list()->topLevelItem(i)->text(0) + u' ' + roster.list()->topLevelItem(i)->text(2);
  }
  EXPECT_EQ(rows, (QStringList{QStringLiteral("Ala 0"), QStringLiteral("Zosia 3")}));
}

TEST_F(TeacherWindows, TheClassListShowsRemovedLearnersApartAndSaysWhatItRefused) {
  ClassRosterDialog roster(context_.store);
  // One name per line. "ALA" differs from the stored "Ala" in case alone and is refused, while
  // Bartek from the same text is still added: the good names do not wait for the bad ones.
  roster.Add(QStringLiteral("Bartek\nALA\n"), false, QStringLiteral("5a"));
  EXPECT_TRUE(roster.status()->text().startsWith(QStringLiteral("Dodano: 1.\nNie dodano:")))
      << roster.status()->text().toStdString();
  EXPECT_TRUE(roster.status()->text().contains(QStringLiteral("„ALA”: jest już w bazie jako „Ala”")))
      << roster.status()->text().toStdString();
  ASSERT_EQ(roster.list()->topLevelItemCount(), 2);
  // Taken while Bartek is still in the class; the same id then serves to remove, restore and
  // rename him.
  const int bartek = context_.store.FindUser(QStringLiteral("Bartek"))->id;
  roster.Remove(bartek);
  EXPECT_EQ(roster.list()->topLevelItemCount(), 1);
  roster.filter()->setCurrentText(QStringLiteral("Usunięci"));
  ASSERT_EQ(roster.list()->topLevelItemCount(), 1);
  EXPECT_EQ(roster.list()->topLevelItem(0)->text(0), QStringLiteral("Bartek"));
  roster.Restore(bartek);
  // The filter still stands on "Usunięci", so a restored learner leaves this list and it becomes
  // empty.
  EXPECT_EQ(roster.list()->topLevelItemCount(), 0);
  // A refusal of the store is said below the list.
  roster.Rename(bartek, QStringLiteral("ala"));
  EXPECT_TRUE(roster.status()->text().contains(QStringLiteral("Jest już uczeń „Ala”")));
}

}  // namespace
