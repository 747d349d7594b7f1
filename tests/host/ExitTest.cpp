// How trening ends, in real processes: after a training with spoken feedback, whichever sound
// driver SDL finds, and on SIGTERM. Each process gets a generous watchdog that kills it and
// fails; nothing here asserts how long anything took.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <filesystem>
#include <optional>

#include "host/HostContext.h"
#include "host/ResultsStore.h"
#include "tests/common/PgServer.h"
#include "tests/common/TestFiles.h"
#include "tests/host/RelayedDatabase.h"

namespace {

constexpr int kWatchdogMs = 120 * 1000;

bool ModuleBuilt() { return std::filesystem::exists(KV_BIN_DIR "/qev_Kormelandistavur.so"); }

// driver: SDL_AUDIODRIVER for the process, or null to leave SDL to find the machine's drivers.
QProcessEnvironment Environment(const testfiles::TempDir& dir, const char* driver) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dir.str()));
  if (driver != nullptr) {
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QString::fromLatin1(driver));
  } else {
    env.remove(QStringLiteral("SDL_AUDIODRIVER"));
  }
  return env;
}

// Ends the process when it has not ended by itself; true when it had.
bool EndedByItself(QProcess& process) {
  if (process.waitForFinished(kWatchdogMs)) return true;
  process.kill();
  process.waitForFinished();
  return false;
}

TEST(TreningExit, AutoplayWithSpokenFeedbackEndsByItselfWhateverTheDriver) {
  if (!ModuleBuilt()) GTEST_SKIP() << "the run needs the real module";
  for (const char* driver : {"dummy", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(driver != nullptr ? driver : "the machine's drivers");
    testfiles::TempDir dir;
    const QString db = QString::fromStdString(dir.file("results.sqlite"));
    {
      ResultsStore store;
      ASSERT_TRUE(store.Open(db)) << store.Error().toStdString();
      const auto user = store.UserNamed(QStringLiteral("Ala"));
      ASSERT_TRUE(user);
      ASSERT_TRUE(store.SaveSettings(user->id, QStringLiteral("Kormelandistavur"),
                                     QStringLiteral("KormelandistavurCkInformacjaSluchowa=1; ")));
    }
    QProcess trening;
    trening.setProcessEnvironment(Environment(dir, driver));
    trening.start(QStringLiteral(KV_BIN_DIR "/trening"), {QStringLiteral("--autoplay"), QStringLiteral("--seconds"),
                                                         QStringLiteral("2"), QStringLiteral("--user"),
                                                         QStringLiteral("Ala"), QStringLiteral("--db"), db});
    ASSERT_TRUE(trening.waitForStarted());
    ASSERT_TRUE(EndedByItself(trening)) << "trening did not end";
    const std::string err = trening.readAllStandardError().toStdString();
    ASSERT_EQ(trening.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(trening.exitCode(), 0) << err;

    ResultsStore store;
    ASSERT_TRUE(store.Open(db)) << store.Error().toStdString();
    const auto user = store.UserNamed(QStringLiteral("Ala"));
    ASSERT_TRUE(user);
    const auto runs = store.Runs(user->id, QStringLiteral("Kormelandistavur"));
    ASSERT_EQ(runs.size(), 1) << "the run is stored before the end";
    EXPECT_NE(runs[0].record.Props.indexOf(QStringLiteral("KormelandistavurCkInformacjaSluchowa=1; ")), -1)
        << "the run had spoken feedback on: " << runs[0].record.Props.toStdString();
  }
}

// SIGTERM's bit in a /proc status mask line such as "SigCgt:\t0000000000004000".
bool CatchesSigterm(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1u;
  }
  return false;
}

// In the window (the user dialog waiting) and in the middle of a training: trening ends with
// status 0, and a training it was running is kept with its record.
TEST(TreningExit, SigtermEndsTheProgramAsClosingItWould) {
  struct Case {
    const char* name;
    bool training;
  };
  for (const Case c : {Case{"window", false}, Case{"training", true}}) {
    SCOPED_TRACE(c.name);
    if (c.training && !ModuleBuilt()) continue;
    testfiles::TempDir dir;
    const QString db = QString::fromStdString(dir.file("results.sqlite"));
    QStringList args{QStringLiteral("--db"), db};
    if (c.training) args << QStringLiteral("--autoplay") << QStringLiteral("--seconds") << QStringLiteral("600");
    QProcess trening;
    trening.setProcessEnvironment(Environment(dir, "dummy"));
    trening.start(QStringLiteral(KV_BIN_DIR "/trening"), args);
    ASSERT_TRUE(trening.waitForStarted());
    // Sent once the program has taken the signal over, so that the system's default, which
    // kills, cannot pass for the program's own end; for the training, once it has begun.
    QByteArray out;
    auto ready = [&] {
      out += trening.readAllStandardOutput();
      return CatchesSigterm(trening.processId()) && (!c.training || out.contains("Ćwiczenie:"));
    };
    for (int i = 0; i < kWatchdogMs / 10 && !ready(); ++i) trening.waitForReadyRead(10);
    ASSERT_TRUE(ready()) << "trening never got ready for SIGTERM";
    ASSERT_EQ(::kill(static_cast<pid_t>(trening.processId()), SIGTERM), 0);
    ASSERT_TRUE(EndedByItself(trening)) << "SIGTERM did not end trening";
    EXPECT_EQ(trening.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(trening.exitCode(), 0) << trening.readAllStandardError().toStdString();
    if (c.training) {
      ResultsStore store;
      ASSERT_TRUE(store.Open(db)) << store.Error().toStdString();
      const auto users = store.Users();
      ASSERT_EQ(users.size(), 1);
      EXPECT_EQ(store.Runs(users[0].id, QStringLiteral("Kormelandistavur")).size(), 1) << "the training was lost";
    }
  }
}

// The pending file's name under the data folder, once a record is in it.
QString KeptFile(const testfiles::TempDir& dir) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("odlozone-wyniki-", 0) == 0 && entry.path().extension() == ".json") {
      return QString::fromStdString(entry.path().string());
    }
  }
  return QString();
}

// SIGTERM and SIGKILL while the training runs and while its save waits on a server that stopped
// answering: whatever the program was doing, a training that ended is stored once at the next
// start, and SIGTERM ends the program by itself.
TEST(TreningExit, SignalsAtEachStepLoseNoFinishedTraining) {
  if (!ModuleBuilt()) GTEST_SKIP() << "the run needs the real module";
  PgServer& pg = PgServer::Shared();
  if (!pg.Running()) GTEST_SKIP() << "no PostgreSQL server: " << pg.SkipReason().toStdString();
  struct Case {
    const char* name;
    int signal;
    bool duringSave;  // else while the training runs
  };
  for (const Case c : {Case{"term_training", SIGTERM, false}, Case{"kill_training", SIGKILL, false},
                       Case{"term_save", SIGTERM, true}, Case{"kill_save", SIGKILL, true}}) {
    SCOPED_TRACE(c.name);
    testfiles::TempDir dir;
    RelayedDatabase db(dir, 2);
    ASSERT_TRUE(db.Ready()) << pg.SkipReason().toStdString();
    FreezingRelay& relay = *db.relay;
    const QString target = db.through;
    QProcess trening;
    trening.setProcessEnvironment(Environment(dir, "dummy"));
    trening.start(QStringLiteral(KV_BIN_DIR "/trening"),
                  {QStringLiteral("--autoplay"), QStringLiteral("--seconds"), QString::fromLatin1(c.duringSave ? "2" : "600"),
                   QStringLiteral("--user"), QStringLiteral("Ala"), QStringLiteral("--db"), target});
    ASSERT_TRUE(trening.waitForStarted());
    QByteArray out;
    auto ready = [&] {
      out += trening.readAllStandardOutput();
      return CatchesSigterm(trening.processId()) && out.contains("Ćwiczenie:");
    };
    for (int i = 0; i < kWatchdogMs / 10 && !ready(); ++i) trening.waitForReadyRead(10);
    ASSERT_TRUE(ready()) << "the training never began";
    if (c.duringSave) {
      // The server stops answering while the learner trains; the save then waits on it.
      relay.Freeze(true);
      for (int i = 0; i < kWatchdogMs / 10 && KeptFile(dir).isEmpty(); ++i) trening.waitForFinished(10);
      ASSERT_FALSE(KeptFile(dir).isEmpty()) << "the record was not written ahead";
      ASSERT_EQ(trening.state(), QProcess::Running) << "the save did not wait on the frozen server";
    }
    ASSERT_EQ(::kill(static_cast<pid_t>(trening.processId()), c.signal), 0);
    if (c.signal == SIGTERM) {
      ASSERT_TRUE(EndedByItself(trening)) << "SIGTERM did not end trening";
      EXPECT_EQ(trening.exitStatus(), QProcess::NormalExit);
    } else {
      trening.waitForFinished(kWatchdogMs);
    }
    relay.Freeze(false);

    const bool finished = c.signal == SIGTERM || c.duringSave;
    HostContext next;
    next.pending.SetFolder(QString::fromStdString(dir.file("trening")));
    // The server may still be ending the killed program's session, which held its locks.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) opened = next.OpenStore(target);
    ASSERT_TRUE(opened) << next.store.Error().toStdString();
    EXPECT_TRUE(next.pending.Entries(next.store.Target().Key()).isEmpty());
    const auto ala = next.store.FindUser(QStringLiteral("Ala"));
    ASSERT_TRUE(ala);
    EXPECT_EQ(next.store.Runs(ala->id, QStringLiteral("Kormelandistavur")).size(), finished ? 1 : 0)
        << trening.readAllStandardError().toStdString();
  }
}

}  // namespace
