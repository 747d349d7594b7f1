// A database that stops answering, in real parts: a PostgreSQL server behind a relay the test
// freezes (connections stay open, nothing passes) or cuts, and an SQLite file locked by a second
// program past the lock wait. Whenever it stops, the training ends, the window thread keeps
// running, the result is kept on the computer and stored once when the database answers again.
// The bounds are shortened so that each case takes seconds (labelled slow).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTimer>
#include <QUuid>

#include <filesystem>
#include <functional>
#include <memory>

#include "host/ClassRosterDialog.h"
#include "host/ClassView.h"
#include "host/ExerciseModule.h"
#include "host/HistoryView.h"
#include "host/HostContext.h"
#include "host/MainWindow.h"
#include "host/UserDialog.h"
#include "platform/Clock.h"
#include "tests/common/PgServer.h"
#include "tests/common/TestFiles.h"
#include "tests/host/RelayedDatabase.h"

namespace {

enum class Fault { FrozenAtOpen, FrozenAtStart, FrozenMidSave, Dropped, LockedAtOpen, LockedBySecondProgram };

struct Case {
  const char* name;
  Fault fault;
  bool kept;  // the result waits on the computer (else it is stored at once)
};

// A second program that holds the file's lock far past every bound here.
std::unique_ptr<QProcess> HoldLock(const QString& file) {
  auto holder = std::make_unique<QProcess>();
  holder->start(QStringLiteral(KV_STORE_WORKER), {QStringLiteral("hold"), file, QStringLiteral("600")});
  if (!holder->waitForStarted() || !holder->waitForReadyRead(30000)) return nullptr;
  return holder;
}

class StoreWaits : public ::testing::TestWithParam<Case> {};

INSTANTIATE_TEST_SUITE_P(Faults, StoreWaits,
                         ::testing::Values(Case{"frozen_at_open", Fault::FrozenAtOpen, true},
                                           Case{"frozen_at_start", Fault::FrozenAtStart, true},
                                           Case{"frozen_mid_save", Fault::FrozenMidSave, true},
                                           Case{"dropped_connection", Fault::Dropped, false},
                                           Case{"locked_at_open", Fault::LockedAtOpen, true},
                                           Case{"locked_by_second_program", Fault::LockedBySecondProgram, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(StoreWaits, TheRunEndsTheWindowRunsAndTheResultIsStoredOnce) {
  const Case& c = GetParam();
  testfiles::TempDir dir;
  const bool sqlite = c.fault == Fault::LockedAtOpen || c.fault == Fault::LockedBySecondProgram;
  QString direct;   // the database, reached without the relay
  QString through;  // what the program opens, and the name its results are kept under
  std::unique_ptr<RelayedDatabase> server;
  FreezingRelay* relay = nullptr;
  if (sqlite) {
    direct = through = QString::fromStdString(dir.file("wyniki.sqlite"));
  } else {
    PgServer& pg = PgServer::Shared();
    if (!pg.Running()) GTEST_SKIP() << "no PostgreSQL server: " << pg.SkipReason().toStdString();
    server = std::make_unique<RelayedDatabase>(dir, 1);
    ASSERT_TRUE(server->Ready()) << pg.SkipReason().toStdString();
    relay = server->relay.get();
    direct = server->direct;
    through = server->through;
  }
  {
    ResultsStore admin;
    ASSERT_TRUE(admin.Open(direct)) << admin.Error().toStdString();
    ASSERT_TRUE(admin.UserNamed(QStringLiteral("Ala")));
  }
  std::filesystem::create_directory(dir.file("modules"));
  std::filesystem::copy_file(std::string(KV_FAKE_MODULE_DIR) + "/qev_Fake.so", dir.file("modules/qev_Fake.so"));
  const QString kept = QString::fromStdString(dir.file("dane"));

  std::unique_ptr<QProcess> holder;
  {
    HostContext context;
    context.pending.SetFolder(kept);
    context.lockWaitMs = 500;
    context.startWaitMs = 800;
    context.saveWaitMs = 2500;
    context.LoadModules(QString::fromStdString(dir.file("modules")), qApp, QGuiApplication::primaryScreen());
    ExerciseModule& module = *context.catalog.Modules().front();
    if (c.fault == Fault::FrozenAtOpen) relay->Freeze(true);
    if (c.fault == Fault::LockedAtOpen) {
      holder = HoldLock(through);
      ASSERT_TRUE(holder) << "no second program holds the lock";
    }
    const bool atOpen = c.fault == Fault::FrozenAtOpen || c.fault == Fault::LockedAtOpen;
    EXPECT_EQ(context.OpenStore(through), !atOpen) << context.store.Error().toStdString();
    ASSERT_TRUE(context.SetUser(QStringLiteral("Ala")));
    if (c.fault == Fault::FrozenAtStart) relay->Freeze(true);

    // The window thread's own timer goes on while the store is waited for.
    int ticks = 0;
    bool counting = true;
    QTimer window;
    QObject::connect(&window, &QTimer::timeout, [&] { ticks += counting ? 1 : 0; });
    window.start(50);
    const RunStart start = context.Start(module);
    const int ticksAtStart = ticks;
    counting = false;
    const RunOutcome trained = context.Train(module, start, [&] {
      // While the learner trains, the database stops answering.
      if (c.fault == Fault::FrozenMidSave) relay->Freeze(true);
      if (c.fault == Fault::Dropped) relay->Drop();
      if (c.fault == Fault::LockedBySecondProgram) holder = HoldLock(context.store.Target().file);
    });
    ASSERT_TRUE(trained.record);
    EXPECT_TRUE(trained.writtenAhead) << trained.storeError.toStdString();
    if (c.fault == Fault::LockedBySecondProgram) {
      ASSERT_TRUE(holder) << "no second program holds the lock";
    }
    // Nothing is lost from here on: the record is on the computer before any database call.
    EXPECT_EQ(context.pending.Entries(context.store.Target().Key()).size(), 1);

    counting = true;
    ticks = 0;
    std::optional<RunOutcome> saved;
    QObject receiver;
    context.Save(&receiver, module.Name(), start.token, trained, [&](const RunOutcome& o, const QString&) { saved = o; });
    context.WaitFor([&] { return saved.has_value(); }, context.saveWaitMs);
    if (c.kept) {
      EXPECT_TRUE(!saved || saved->pending) << "the store answered: " << (saved ? saved->storeError.toStdString() : "");
      if (!saved) {
        EXPECT_GT(ticks, 0) << "the window thread waited on the save";
      }
      if (c.fault == Fault::FrozenAtStart) {
        EXPECT_GT(ticksAtStart, 0) << "the window thread waited on the start";
        EXPECT_FALSE(start.reserved);
        EXPECT_EQ(start.runNumber, 0) << "a run the database did not number shows no number";
      }
      EXPECT_EQ(context.pending.Entries(context.store.Target().Key()).size(), 1);
      // The call cut on the silent server leaves the worker free: it answers again, even while
      // the server stays silent.
      context.worker.Interrupt();
      EXPECT_TRUE(context.AskAndWait([](ResultsStore&) { return true; }, 60000)) << "the worker hangs";
    } else {
      ASSERT_TRUE(saved);
      EXPECT_TRUE(saved->stored) << saved->storeError.toStdString();
      EXPECT_EQ(saved->runNumber, 1);
    }
    // The program ends here, within its bound whatever the worker waits on.
  }
  if (relay) relay->Freeze(false);
  if (holder) {
    holder->kill();
    holder->waitForFinished();
  }
  // The next starts store what was kept, once.
  for (int next = 0; next < 2; ++next) {
    HostContext context;
    context.pending.SetFolder(kept);
    ASSERT_TRUE(context.OpenStore(through)) << context.store.Error().toStdString();
    EXPECT_TRUE(context.pending.Entries(context.store.Target().Key()).isEmpty());
    const auto ala = context.store.FindUser(QStringLiteral("Ala"));
    ASSERT_TRUE(ala);
    const auto runs = context.store.Runs(ala->id, QStringLiteral("Fake"));
    ASSERT_EQ(runs.size(), 1) << "start " << next;
    EXPECT_EQ(runs[0].runNumber, 1);
    EXPECT_TRUE(context.store.Interrupted(ala->id, QStringLiteral("Fake")).isEmpty());
  }
}

// Historia and Klasa while the server stops answering during their read: "Wczytywanie…", then
// "Serwer niedostępny" (Historia with what waits on this computer, never "no trainings"), then
// what the database holds, by themselves once the server answers again.
struct View {
  const char* name;
  std::function<void(MainWindow&)> open;
  std::function<QLabel*(QDialog*)> note;  // the view's line about its read
  std::function<QTableWidget*(QDialog*)> table;
  bool history;
  int storedRows;
};

class StoreWaitsViews : public ::testing::TestWithParam<View> {};

INSTANTIATE_TEST_SUITE_P(
    Views, StoreWaitsViews,
    ::testing::Values(View{"history", [](MainWindow& w) { w.ShowHistory(); },
                           [](QDialog* d) { return static_cast<HistoryView*>(d)->note(); },
                           [](QDialog* d) { return static_cast<HistoryView*>(d)->table(); }, true, 2},
                      View{"class", [](MainWindow& w) { w.ShowClass(); },
                           [](QDialog* d) { return static_cast<ClassView*>(d)->status(); },
                           [](QDialog* d) { return static_cast<ClassView*>(d)->table(); }, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(StoreWaitsViews, SayTheServerIsUnavailableAndFillInWhenItAnswers) {
  const View& v = GetParam();
  PgServer& pg = PgServer::Shared();
  if (!pg.Running()) GTEST_SKIP() << "no PostgreSQL server: " << pg.SkipReason().toStdString();
  testfiles::TempDir dir;
  RelayedDatabase server(dir, 1);
  ASSERT_TRUE(server.Ready()) << pg.SkipReason().toStdString();
  FreezingRelay& relay = *server.relay;
  {
    ResultsStore admin;
    ASSERT_TRUE(admin.Open(server.direct)) << admin.Error().toStdString();
    const auto ala = admin.UserNamed(QStringLiteral("Ala"));
    RunRecord run;
    run.Total = 4;
    run.StartTime = platform::Now();
    for (int n = 1; n <= 2; ++n) ASSERT_TRUE(admin.AddRun(ala->id, QStringLiteral("Fake"), n, run));
  }
  std::filesystem::create_directory(dir.file("modules"));
  std::filesystem::copy_file(std::string(KV_FAKE_MODULE_DIR) + "/qev_Fake.so", dir.file("modules/qev_Fake.so"));
  HostContext context;
  context.pending.SetFolder(QString::fromStdString(dir.file("dane")));
  context.readWaitMs = 800;
  context.startWaitMs = 300;
  // The teacher is let in already.
  context.teacher.Open();
  context.WatchWindowStore(1500);
  context.LoadModules(QString::fromStdString(dir.file("modules")), qApp, QGuiApplication::primaryScreen());
  ASSERT_TRUE(context.OpenStore(server.through)) << context.store.Error().toStdString();
  ASSERT_TRUE(context.SetUser(QStringLiteral("Ala")));
  PendingResults::Entry waiting;
  waiting.user = QStringLiteral("Ala");
  waiting.module = QStringLiteral("Fake");
  waiting.token = QStringLiteral("token-czeka");
  waiting.record.Total = 4;
  QString error;
  ASSERT_TRUE(context.pending.Add(context.store.Target().Key(), waiting, &error)) << error.toStdString();
  MainWindow window(context);
  ASSERT_NE(window.SelectedModule(), nullptr);

  relay.Freeze(true);
  QStringList notes;  // each line the view showed about its read, in order
  int keptRows = -1;
  bool emptyWhileUnavailable = false;
  int storedRows = -1;
  QElapsedTimer clock;
  clock.start();
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* view = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (view == nullptr) return;
    QLabel* label = v.note(view);
    const QString note = label->isHidden() ? QString() : label->text();
    if (notes.isEmpty() || notes.back() != note) notes << note;
    if (note.startsWith(QStringLiteral("Serwer niedostępny")) && keptRows < 0) {
      keptRows = v.table(view)->rowCount();
      if (v.history) emptyWhileUnavailable = !static_cast<HistoryView*>(view)->emptyNote()->isHidden();
      relay.Freeze(false);
    }
    const bool filled = v.history ? note.isEmpty() : note.startsWith(QStringLiteral("Uczniów"));
    if (keptRows >= 0 && filled) storedRows = v.table(view)->rowCount();
    if (storedRows >= 0 || clock.elapsed() > 60000) view->accept();
  });
  look.start(20);
  v.open(window);
  ASSERT_GE(notes.size(), 3) << notes.join(u'|').toStdString();
  EXPECT_EQ(notes[0], QStringLiteral("Wczytywanie…"));
  EXPECT_TRUE(notes[1].startsWith(QStringLiteral("Serwer niedostępny"))) << notes[1].toStdString();
  if (v.history) {
    EXPECT_EQ(keptRows, 1) << "the results kept on this computer show";
    EXPECT_FALSE(emptyWhileUnavailable) << "\"no trainings\" while the server did not answer";
  }
  EXPECT_EQ(storedRows, v.storedRows) << "the view did not fill in when the server answered: "
                                      << notes.join(u'|').toStdString();
}

// The teacher's windows while the server stops answering: the class list's change and the
// groups of "Kto ćwiczy?" wait on the worker, the window thread's timer goes on, and the window
// says that the database does not answer.
struct Teacher {
  const char* name;
  // Asks the frozen store; what the window said, and the window's ticks while it waited.
  std::function<std::pair<QString, int>(HostContext&, const int& ticks)> ask;
};

class StoreWaitsTeacher : public ::testing::TestWithParam<Teacher> {};

INSTANTIATE_TEST_SUITE_P(
    Windows, StoreWaitsTeacher,
    ::testing::Values(
        Teacher{"class_list_change",
                [](HostContext& context, const int& ticks) {
                  ClassRosterDialog roster(context.store, nullptr, &context.worker, 800);
                  roster.Add(QStringLiteral("Bartek"), false, QString());
                  const bool waited = roster.Busy();
                  const int before = ticks;
                  context.WaitFor([&] { return !roster.Busy(); }, 30000);
                  return std::make_pair(waited ? roster.status()->text() : QStringLiteral("nie czekało"),
                                        ticks - before);
                }},
        Teacher{"who_practises_groups",
                [](HostContext& context, const int& ticks) {
                  QString note;
                  int shownAt = -1;
                  QTimer look;
                  QObject::connect(&look, &QTimer::timeout, [&] {
                    auto* who = qobject_cast<UserDialog*>(QApplication::activeModalWidget());
                    if (who == nullptr) return;
                    shownAt = ticks;
                    note = who->note()->isHidden() ? QString() : who->note()->text();
                    who->reject();
                  });
                  look.start(20);
                  MainWindow::AskForUser(context, nullptr);
                  return std::make_pair(note, shownAt);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(StoreWaitsTeacher, TheWindowGoesOnAndSaysTheDatabaseDoesNotAnswer) {
  PgServer& pg = PgServer::Shared();
  if (!pg.Running()) GTEST_SKIP() << "no PostgreSQL server: " << pg.SkipReason().toStdString();
  testfiles::TempDir dir;
  RelayedDatabase server(dir, 1);
  ASSERT_TRUE(server.Ready()) << pg.SkipReason().toStdString();
  {
    ResultsStore admin;
    ASSERT_TRUE(admin.Open(server.direct)) << admin.Error().toStdString();
    ASSERT_TRUE(admin.AddUsers({QStringLiteral("Ala")}, QStringLiteral("5a")).added.size() == 1);
  }
  {
    HostContext context;
    context.pending.SetFolder(QString::fromStdString(dir.file("dane")));
    context.startWaitMs = 800;
    context.teacher.Open();
    ASSERT_TRUE(context.OpenStore(server.through)) << context.store.Error().toStdString();
    // While the server answers, the class list reads on the worker.
    {
      ClassRosterDialog roster(context.store, nullptr, &context.worker, 5000);
      EXPECT_EQ(roster.status()->text(), QStringLiteral("Wczytywanie…"));
      context.WaitFor([&] { return !roster.Busy(); }, 10000);
      ASSERT_EQ(roster.list()->topLevelItemCount(), 1);
      EXPECT_EQ(roster.list()->topLevelItem(0)->text(1), QStringLiteral("5a"));
    }
    server.relay->Freeze(true);
    int ticks = 0;
    QTimer window;
    QObject::connect(&window, &QTimer::timeout, [&] { ++ticks; });
    window.start(50);
    const auto [said, ticked] = GetParam().ask(context, ticks);
    EXPECT_GT(ticked, 0) << "the window thread waited on the database";
    EXPECT_TRUE(said.startsWith(QStringLiteral("Baza wyników nie odpowiada"))) << said.toStdString();
  }
  server.relay->Freeze(false);
}

}  // namespace
