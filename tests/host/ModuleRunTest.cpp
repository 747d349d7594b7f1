// Finding and loading exercise libraries, and one run through the exports, with fake modules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <optional>
#include <string>

#include "host/HostContext.h"
#include "host/MainWindow.h"
#include "host/ModuleCatalog.h"
#include "host/ResultsCapture.h"
#include "host/TrainingRun.h"
#include "tests/common/TestFiles.h"
#include "tests/host/RawDb.h"

namespace {

// A folder with the three fakes, a file that only looks like a library, and one not named qev_*.
struct ModuleFolder {
  // copy_file throws when a source is missing or its target already exists, so a fake that was not
  // built stops the test here and does not show up later as a wrong count.
  ModuleFolder() {
    // No .dat archive is put beside the copies, and that is why qev_FakeInitFails.so is expected
    // to report a missing one.
    for (const char* name : {"qev_Fake.so", "qev_FakeInitFails.so", "qev_FakeNoExports.so"}) {
      std::filesystem::copy_file(std::string(KV_FAKE_MODULE_DIR) + "/" + name, dir.file(name));
    }
    // The name fits qev_*.so but the content cannot be loaded, so the catalog has to keep an entry
    // for it with an error.
    testfiles::WriteBytes(dir.file("qev_Broken.so"), "not an ELF file");
    // The bytes are those of the working fake, so nothing but the name can keep this copy out of
    // the catalog.
    std::filesystem::copy_file(std::string(KV_FAKE_MODULE_DIR) + "/qev_Fake.so", dir.file("other.so"));
  }
  testfiles::TempDir dir;
};

// Returns null when no module has that file name. The pointer is borrowed from the catalog's own
// smart pointer, so it must not be used after Clear().
const ExerciseModule* Named(const ModuleCatalog& catalog, const QString& file) {
  for (const auto& m : catalog.Modules()) {
    if (m->FileName() == file) return m.get();
  }
  return nullptr;
}

TEST(ModuleCatalog, EachModuleLoadsOnItsOwnAndFailuresSayWhy) {
  ModuleFolder folder;
  ModuleCatalog catalog;
  catalog.LoadAll(QString::fromStdString(folder.dir.str()), qApp, QGuiApplication::primaryScreen());
  // Four are the three fakes and qev_Broken.so: a file that cannot be loaded still counts as a
  // module.
  ASSERT_EQ(catalog.Modules().size(), 4u);  // other.so is not a module

  const ExerciseModule* fake = Named(catalog, QStringLiteral("qev_Fake.so"));
  ASSERT_NE(fake, nullptr);
  EXPECT_TRUE(fake->Usable()) << fake->Error().toStdString();
  EXPECT_EQ(fake->Group(), QStringLiteral("Testy"));
  EXPECT_EQ(fake->Title(), QStringLiteral("Próba"));
  EXPECT_EQ(fake->Name(), QStringLiteral("Fake"));
  ASSERT_NE(fake->Panel(), nullptr);

  struct Failing {
    const char* file;
    const char* reason;
  };
  // The three files fail at different stages: loading the library, finding its exports, and
  // initialising it.
  for (const Failing& f : {Failing{"qev_Broken.so", "nie można wczytać biblioteki"},
                           Failing{"qev_FakeNoExports.so", "brak funkcji ShowExerForm"},
                           Failing{"qev_FakeInitFails.so", "brak archiwum qev_FakeInitFails.dat obok programu"}}) {
    SCOPED_TRACE(f.file);
    const ExerciseModule* m = Named(catalog, QString::fromLatin1(f.file));
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->Usable());
    // The reason may stand anywhere in the message, so text around it, such as the loader's own
    // words, does not matter.
    EXPECT_NE(m->Error().indexOf(QString::fromUtf8(f.reason)), -1) << m->Error().toStdString();
  }
  // The forms of a module that failed to start exist all the same, until it is finalised.
  EXPECT_NE(Named(catalog, QStringLiteral("qev_FakeInitFails.so"))->Panel(), nullptr);
  // Pointers obtained through Named() end their use here, so the checks on modules have to come
  // before this line.
  catalog.Clear();
  EXPECT_TRUE(catalog.Modules().empty());
}

// A module that does not start is told apart by its archive: missing, damaged (what is wrong,
// in full), or sound, when the material inside is what failed.
TEST(ModuleCatalog, AModuleThatDoesNotStartNamesItsArchiveAndWhatIsWrong) {
  // The count announces 40 entries but just 30 bytes follow, too few for even the first, hence "0
  // z 40" in the expected message.
  std::string cut;
  testfiles::PutInt(cut, 40);
  cut += std::string(30, 'x');
  // An archive of nullopt means that no file is written, which differs from an empty file. The
  // "past the end" case keeps the first 4 + 6 + 17 + 1 = 28 bytes of a sound archive: enough to
  // read the name a.txt, too few for all of its data.
  struct Case {
    const char* what;
    std::optional<std::string> archive;
    const char* reason;
  } cases[] = {
      {"missing", std::nullopt, "brak archiwum qev_FakeInitFails.dat obok programu"},
      {"cut", cut, "archiwum qev_FakeInitFails.dat jest uszkodzone: katalog jest urwany (pełnych wpisów: 0 z 40)"},
      {"past the end", testfiles::BuildArchive({{"a.txt", "abc"}}).substr(0, 4 + 6 + 17 + 1),
       "archiwum qev_FakeInitFails.dat jest uszkodzone: wpis „a.txt” sięga poza koniec pliku"},
      {"sound", testfiles::BuildArchive({{"a.txt", "abc"}}),
       "moduł nie wczytał materiału z archiwum qev_FakeInitFails.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case keeps one case's archive away from the next, and copy_file would
    // refuse to overwrite the library. The module is declared after the folder, so it is destroyed
    // first.
    testfiles::TempDir dir;
    std::filesystem::copy_file(std::string(KV_FAKE_MODULE_DIR) + "/qev_FakeInitFails.so", dir.file("qev_FakeInitFails.so"));
    if (c.archive) testfiles::WriteBytes(dir.file("qev_FakeInitFails.dat"), *c.archive);
    ExerciseModule m(QString::fromStdString(dir.file("qev_FakeInitFails.so")));
    // Loading has to succeed in all four cases, since the archive matters no earlier than
    // Initialize().
    ASSERT_TRUE(m.Load());
    EXPECT_FALSE(m.Initialize(qApp, QGuiApplication::primaryScreen()));
    // The reason must open the message, though more detail may follow it.
    EXPECT_TRUE(m.Error().startsWith(QString::fromUtf8(c.reason))) << m.Error().toStdString();
  }
}

// A module that says why it did not start (GetStartFailure) is believed: its words are shown,
// not the host's guess from the archive.
TEST(ModuleCatalog, TheModulesOwnCauseIsShown) {
  testfiles::TempDir dir;
  // No archive is copied here either, so the host would have a guess of its own to offer, the
  // missing file.
  std::filesystem::copy_file(std::string(KV_FAKE_MODULE_DIR) + "/qev_FakeSaysWhy.so", dir.file("qev_FakeSaysWhy.so"));
  ExerciseModule m(QString::fromStdString(dir.file("qev_FakeSaysWhy.so")));
  ASSERT_TRUE(m.Load()) << m.Error().toStdString();
  EXPECT_FALSE(m.Initialize(qApp, QGuiApplication::primaryScreen()));
  // The whole text is compared, so nothing of the host's may be added before or after the module's
  // words.
  EXPECT_EQ(m.Error().toStdString(), "plik urywa się w pół wiersza (część 1, wiersz 4)");
}

TEST(TrainingRun, CopiesTheRecordAndItsStringsAndStoresTheRun) {
  ModuleFolder folder;
  testfiles::TempDir data;
  ExerciseModule module(QString::fromStdString(folder.dir.file("qev_Fake.so")));
  ASSERT_TRUE(module.Load());
  ASSERT_TRUE(module.Initialize(qApp, QGuiApplication::primaryScreen()));
  ResultsStore store;
  ASSERT_TRUE(store.Open(QString::fromStdString(data.file("db.sqlite"))));
  const auto ala = store.UserNamed(QStringLiteral("Ala"));
  // The run belongs to the second user, so a user number that is fixed or taken from the first row
  // would show up in HostParam1 and in the list of Ala's runs.
  const auto ola = store.UserNamed(QStringLiteral("Ola"));
  const RunUser user{ola->id, ola->name};
  ASSERT_GT(ola->id, ala->id);

  // A handler set before the run (the autoplayer's) hears every answer the run keeps.
  int heard = 0;
  // The handler holds a reference to heard, which is declared after module and so is destroyed
  // before it. That is why the handler is taken off again at the end of the test.
  module.SetAnswerHandler([&](const TaskAnswer&) { ++heard; });
  bool startedBeforeTheForm = false;
  // Ola has no settings stored yet, so the string given here supplies them and ticks FakeCkBox.
  const RunOutcome first = RunTraining(module, store, user, QStringLiteral("FakeCkBox=1; "), 1,
                                       [&] { startedBeforeTheForm = true; });
  EXPECT_EQ(heard, 9);
  ASSERT_EQ(first.answers.size(), 9);
  EXPECT_EQ(first.answers.back().number, 9);
  // The count comes through a second connection, which sees just what the store has committed.
  EXPECT_EQ(RawDb(store.Path()).Value(QStringLiteral("SELECT COUNT(*) FROM answers")).toInt(), 9);
  EXPECT_TRUE(startedBeforeTheForm);
  EXPECT_EQ(first.showResult, 0);
  ASSERT_TRUE(first.record);
  // HostParam1 carries the user's id to the module and back, HostParam2 the run number.
  EXPECT_EQ(first.record->HostParam1, ola->id);
  EXPECT_EQ(first.record->HostParam2, 1);
  EXPECT_EQ(first.record->Total, 9);
  EXPECT_FLOAT_EQ(first.record->Score, 77.5f);
  EXPECT_TRUE(first.record->UsrBreak);
  // The module wiped its text after the callback; the copy was taken before.
  EXPECT_EQ(first.record->Props, QStringLiteral("FakeCkBox=1; FakeOpis=żółw; "));
  EXPECT_TRUE(first.stored) << first.storeError.toStdString();
  EXPECT_FALSE(first.previous);
  // The user without settings got the defaults.
  EXPECT_TRUE(static_cast<QCheckBox*>(module.Panel()->findChild<QWidget*>(QStringLiteral("FakeCkBox")))->isChecked());

  // The same 1 is passed as before, yet the run gets number 2: with an open store the number
  // follows from the runs already there, and the argument is not used.
  const RunOutcome second = RunTraining(module, store, user, QString(), 1);
  EXPECT_EQ(second.runNumber, 2);
  EXPECT_EQ(second.record->HostParam2, 2);
  ASSERT_TRUE(second.previous);
  // The first record has been through the database by now, so equality shows that storing and
  // reading lose nothing.
  EXPECT_EQ(*second.previous, *first.record);
  // The settings of the last run came back, their unknown name skipped.
  EXPECT_EQ(second.restore.applied, QStringList{QStringLiteral("FakeCkBox")});
  // The first run left "FakeCkBox=1; FakeOpis=żółw; ". The panel takes FakeCkBox, and FakeOpis is
  // the one name skipped.
  EXPECT_EQ(second.restore.skipped.size(), 1);
  // Runs are filed under the module's Name(), "Fake", not under its file name.
  EXPECT_EQ(store.Runs(ola->id, QStringLiteral("Fake")).size(), 2);
  EXPECT_TRUE(store.Runs(ala->id, QStringLiteral("Fake")).isEmpty());
  EXPECT_EQ(heard, 18) << "the handler is back after each run";
  EXPECT_EQ(RawDb(store.Path()).Value(QStringLiteral("SELECT COUNT(*) FROM answers")).toInt(), 18);
  module.SetAnswerHandler({});
}

// The answers of a run reach the handler during the run, copied while the module still had
// their texts, one per task of the record; without a handler the module is asked for none.
TEST(TrainingRun, EachAnswerReachesTheHandlerCopiedDuringTheRun) {
  ModuleFolder folder;
  ExerciseModule module(QString::fromStdString(folder.dir.file("qev_Fake.so")));
  ASSERT_TRUE(module.Load());
  ASSERT_TRUE(module.HasAnswers());
  ASSERT_TRUE(module.Initialize(qApp, QGuiApplication::primaryScreen()));
  QList<TaskAnswer> answers;
  int recordsBefore = 0;
  // ShowExerForm is called directly here and not through RunTraining, so the capture, the callback
  // and the handler are set by hand, all before the form is shown.
  ResultsCapture capture(module.StringResolver());
  module.SetCallback(ResultsCapture::Callback());
  module.SetAnswerHandler([&](const TaskAnswer& a) {
    answers << a;
    // Adds the number of records captured so far. One answer arriving after the record would add
    // 1, so a sum of 0 proves the order for all of them.
    recordsBefore += capture.Count();
  });
  ASSERT_EQ(module.ShowExerForm(1, 1), 0);
  const std::optional<RunRecord>& record = capture.Last();
  ASSERT_TRUE(record);
  EXPECT_EQ(recordsBefore, 0) << "every answer before the run's record";
  ASSERT_EQ(answers.size(), record->Total);
  int right = 0;
  for (int i = 0; i < answers.size(); ++i) {
    const TaskAnswer& a = answers[i];
    EXPECT_EQ(a.number, i + 1);
    // Parts alternate 1, 2, 1, 2 as i goes 0, 1, 2, 3.
    EXPECT_EQ(a.part, 1 + i % 2);
    EXPECT_EQ(a.place, i + 1);
    // The key has its highest and its lowest bits set: passing through 32 bits would lose the top,
    // through a double the bottom.
    EXPECT_EQ(a.taskKey, 0x8000000000000001ULL + static_cast<std::uint64_t>(i)) << "all 64 bits";
    EXPECT_EQ(a.rightWord, QStringLiteral("żółw"));
    // The words keep their positions, with empty ones left in place: the third of four is filled.
    // Qt compares a null QString equal to an empty one, so the two are not told apart here.
    EXPECT_EQ(a.words, (QStringList{QString(), QString(), QStringLiteral("żółw"), QString()}));
    right += a.isCorrect;
  }
  EXPECT_EQ(right, record->Correct);

  // An empty function removes the handler. The second run still reaches the capture, whose count
  // becomes 2, while the list of answers stays as the first run left it.
  module.SetAnswerHandler({});
  ASSERT_EQ(module.ShowExerForm(1, 2), 0);
  EXPECT_EQ(capture.Count(), 2);
  EXPECT_EQ(answers.size(), record->Total) << "no handler, no answers";
}

TEST(TrainingRun, WithoutADatabaseTheResultsAreStillReturned) {
  ModuleFolder folder;
  ExerciseModule module(QString::fromStdString(folder.dir.file("qev_Fake.so")));
  ASSERT_TRUE(module.Load());
  ASSERT_TRUE(module.Initialize(qApp, QGuiApplication::primaryScreen()));
  // Never opened, so there is no user to look up and the RunUser below is made by hand.
  ResultsStore closed;
  const RunOutcome outcome = RunTraining(module, closed, RunUser{1, QStringLiteral("Ala")}, QString(), 7);
  ASSERT_TRUE(outcome.record);
  // With no store to number the run, the caller's 7 is what the module receives.
  EXPECT_EQ(outcome.record->HostParam2, 7);
  EXPECT_FALSE(outcome.stored);
}

}  // namespace

namespace {

TEST(MainWindow, ListsEveryModuleAndStartsOnlyThoseThatWork) {
  ModuleFolder folder;
  testfiles::TempDir data;
  HostContext context;
  ASSERT_TRUE(context.store.Open(QString::fromStdString(data.file("db.sqlite"))));
  context.LoadModules(QString::fromStdString(folder.dir.str()), qApp, QGuiApplication::primaryScreen());
  MainWindow window(context);
  // No user yet: nothing can start.
  EXPECT_FALSE(window.startButton()->isEnabled());
  // The user is set after the window was built, so the window has to follow the change by itself.
  ASSERT_TRUE(context.SetUser(QStringLiteral("Ala")));
  // Clears the current row, so that selecting the first one in the loop is a real change and the
  // button is worked out anew.
  window.modules()->setCurrentItem(nullptr);

  int usable = 0;
  int broken = 0;
  // The iterator visits group rows as well as modules; for a group SelectedModule() is null.
  for (QTreeWidgetItemIterator it(window.modules()); *it != nullptr; ++it) {
    window.modules()->setCurrentItem(*it);
    const ExerciseModule* m = window.SelectedModule();
    if (m == nullptr) continue;  // a group
    EXPECT_EQ(window.startButton()->isEnabled(), m->Usable()) << m->FileName().toStdString();
    if (m->Usable()) {
      ++usable;
      EXPECT_EQ((*it)->text(1), QStringLiteral("gotowe"));
    } else {
      ++broken;
      EXPECT_TRUE((*it)->text(1).startsWith(QStringLiteral("nie działa: "))) << (*it)->text(1).toStdString();
    }
  }
  EXPECT_EQ(usable, 1);
  // The three are qev_Broken.so, qev_FakeNoExports.so and qev_FakeInitFails.so.
  EXPECT_EQ(broken, 3);
}

TEST(MainWindow, AModuleThatDoesNotWorkSaysWhyInFullAndKeepsItsHistory) {
  ModuleFolder folder;
  testfiles::TempDir data;
  HostContext context;
  ASSERT_TRUE(context.store.Open(QString::fromStdString(data.file("db.sqlite"))));
  context.LoadModules(QString::fromStdString(folder.dir.str()), qApp, QGuiApplication::primaryScreen());
  ASSERT_TRUE(context.SetUser(QStringLiteral("Ala")));
  MainWindow window(context);
  window.resize(480, 300);  // narrower than the longer reasons
  // isVisible() is false for any widget whose window is not shown, so the label checks below need
  // this.
  window.show();
  for (QTreeWidgetItemIterator it(window.modules()); *it != nullptr; ++it) {
    window.modules()->setCurrentItem(*it);
    const ExerciseModule* m = window.SelectedModule();
    if (m == nullptr) continue;
    SCOPED_TRACE(m->FileName().toStdString());
    // Checked before usable modules are skipped, so it holds for working and failing ones alike.
    EXPECT_TRUE(window.historyButton()->isEnabled());
    EXPECT_EQ(window.reasonLabel()->isVisible(), !m->Usable());
    if (m->Usable()) continue;
    QWidget* page = window.reasonLabel()->parentWidget();
    // No event loop runs here, so the layout must be applied by hand or the sizes below would be
    // those from before the text changed.
    page->layout()->activate();
    const QString text = window.reasonLabel()->text();
    EXPECT_TRUE(text.contains(m->FileName())) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("nie działa: ") + m->Error())) << text.toStdString();
    // Wrapped within the window, never cut at its edge.
    EXPECT_LE(page->width(), window.width());
    // geometry() is in the parent's coordinates, hence the comparison with the page and not with
    // the window.
    EXPECT_LE(window.reasonLabel()->geometry().right(), page->width());
    // heightForWidth() is the height the wrapped text needs at the label's present width; a lower
    // label would cut off its last lines.
    EXPECT_GE(window.reasonLabel()->height(), window.reasonLabel()->heightForWidth(window.reasonLabel()->width()));
  }
}

}  // namespace
