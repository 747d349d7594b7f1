// The teacher's windows: "Kto ćwiczy?" with a group's names and the teacher's buttons, "Klasa"
// as a teacher sees it, the class list after a pasted list, and the password after wrong tries.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "host/ClassRosterDialog.h"
#include "host/ClassView.h"
#include "host/ResultsStore.h"
#include "host/TeacherGate.h"
#include "host/TeacherPassword.h"
#include "host/TeacherPasswordDialog.h"
#include "host/UserDialog.h"
#include "platform/Clock.h"
#include "tools/screenshots/Shots.h"

namespace {

// Two groups of a school year, with a few weeks of trainings.
struct SchoolClass {
  SchoolClass() {
    store.Open(data.filePath(QStringLiteral("trening.sqlite")));
    store.AddUsers({QStringLiteral("Zosia"), QStringLiteral("Antek"), QStringLiteral("Łucja Żółć"), QStringLiteral("Bartek")},
                   QStringLiteral("5a"));
    store.AddUsers({QStringLiteral("Maja"), QStringLiteral("Igor"), QStringLiteral("Kacper")}, QStringLiteral("5b"));
    int seed = 0;
    for (const auto& u : store.Users()) {
      ++seed;
      // The learner's place in the list sets the number of runs, from two to six: the first gets
      // 3, the fourth 6, the fifth 2.
      for (int n = 1; n <= seed % 5 + 2; ++n) {
        RunRecord r;
        r.StartTime = platform::EncodeDateTime(2026, 11, 2 + 3 * n, 10, seed, 0);
        r.CzasPracy = 600.0 / 86400.0;
        r.LevelStart = 1;
        r.LevelStop = 2 + n / 2;
        r.Correct = 14 + n;
        r.Total = 20 + n;
        // Every third learner loses 2 points a run and the others gain 4, so the class shows both
        // directions. The third one goes from 50 + 9 - 2 = 57 in the first run down to 49 in the
        // fifth.
        r.Score = 50.0f + static_cast<float>(seed * 3 + n * (seed % 3 == 0 ? -2 : 4));
        r.Percent = 100;
        store.AddRun(u.id, QStringLiteral("Kormelandistavur"), n, r);
      }
    }
  }
  QStringList Names(const QString& group) {
    QStringList names;
    for (const auto& u : store.Learners(group)) names << u.name;
    return names;
  }
  // Declared before the store and so destroyed after it: the folder must outlive the store that
  // keeps its file there.
  QTemporaryDir data;
  ResultsStore store;
};

}  // namespace

KV_SHOT("trening-who", 640, 480) {
  SchoolClass school;
  UserDialog dialog(school.Names(QString()), QString());
  dialog.SetGroups(school.store.Groups(), [&school](const QString& group) { return school.Names(group); });
  // Chosen by the group's data, not by the label shown; findData gives -1 for a group that is not
  // there, and the box would then have no choice.
  dialog.group()->setCurrentIndex(dialog.group()->findData(QStringLiteral("5a")));
  // As at the start of the program, before anyone was chosen.
  dialog.cancel()->setText(QStringLiteral("Zak&ończ"));
  dialog.show();
  return shots::Save(dialog, folder, QStringLiteral("trening-who"));
}

KV_SHOT("trening-who-unanswered", 640, 480) {
  // The database did not answer in time: the names are typed.
  UserDialog dialog({}, QStringLiteral("Zosia"));
  dialog.SetNote(UserDialog::UnansweredNote());
  dialog.SetGroups({}, [](const QString&) { return QStringList(); });
  dialog.show();
  return shots::Save(dialog, folder, QStringLiteral("trening-who-unanswered"));
}

KV_SHOT("trening-class-teacher", 1024, 768) {
  SchoolClass school;
  ClassView view(school.store, QStringLiteral("Kormelandistavur"));
  view.SetTeacherActions([] {}, [] {}, QStringLiteral("Zmień &hasło nauczyciela…"));
  view.group()->setCurrentIndex(view.group()->findData(QStringLiteral("5a")));
  view.show();
  return shots::Save(view, folder, QStringLiteral("trening-class-teacher"));
}

KV_SHOT("trening-pupils", 1024, 768) {
  SchoolClass school;
  ClassRosterDialog roster(school.store);
  // The pasted lines hold two plain new names, "zosia", which differs from a learner of 5a only in
  // the case of a letter, and a name long enough to strain the column.
  roster.Add(QStringLiteral("Ewa\nFranek\nzosia\nGrażyna Brzęczyszczykiewicz-Wólczańska z Pcimia Dolnego i Górnego\n"), false,
             QStringLiteral("5b"));
  roster.show();
  return shots::Save(roster, folder, QStringLiteral("trening-pupils"));
}

KV_SHOT("trening-teacher-password", 640, 480) {
  // The time is set before the gate is made, so what the picture says about waiting does not hang
  // on how fast the shot runs.
  platform::SetNowForTesting(46000.5);
  TeacherGate gate;
  const QString kept = teacherpassword::Hash(QStringLiteral("sowa"));
  TeacherPasswordDialog dialog(gate, kept);
  for (int i = 0; i < TeacherGate::kTries; ++i) {
    dialog.password()->setText(QStringLiteral("kot"));
    dialog.ok()->click();
  }
  // The clock is moved by hand, with no real waiting, so the dialog is told to Refresh before it
  // is shown.
  platform::AdvanceSeconds(4);
  dialog.Refresh();
  dialog.show();
  const bool ok = shots::Save(dialog, folder, QStringLiteral("trening-teacher-password"));
  // The set time would otherwise reach whatever asks the clock next; the result waits in ok so
  // that the reset can follow the picture.
  platform::ResetClock();
  return ok;
}
