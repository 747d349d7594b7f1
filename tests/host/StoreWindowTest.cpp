// What the main window says and does about the results database: message boxes that take the
// keyboard, a read-only database that still lets people train, and a settings change that the
// database cannot take, kept aside instead of dropped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "host/HostContext.h"
#include "host/IntegrityCheck.h"
#include "host/MainWindow.h"
#include "host/ResultsFormat.h"
#include "host/StoreMessage.h"
#include "host/ServerPassword.h"
#include "tests/common/PgServer.h"
#include "tests/common/TestFiles.h"
#include "tests/host/DamagedFile.h"
#include "platform/Clock.h"
#include "tests/host/ReadOnlyFolder.h"

namespace {

// Answers every modal window that opens, from the event loop: dialogs are accepted (a password
// asked for gets `password`), message boxes are read and then accepted.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(const QString& password = QString()) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this, password] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        messages << box->text();
        box->accept();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        if (dialog->objectName() == QLatin1String("ServerPassword")) {
          ++passwordsAsked;
          dialog->findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
        }
        dialog->accept();
      }
    });
    timer_.start();
  }
  QStringList messages;
  int passwordsAsked = 0;

 private:
  QTimer timer_;
};

TEST(StoreMessage, TakesTheKeyboardAtOnceAndEnterAnswersIt) {
  QWidget* focus = nullptr;
  QAbstractButton* ok = nullptr;
  bool active = false;
  bool closedByKey = true;
  QString shown, detailed;
  // Looks at the box once the window system has had a few turns of the event loop to show it.
  int turns = 0;
  std::function<void()> look = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || (!box->isActiveWindow() && ++turns < 20)) {
      QTimer::singleShot(0, look);
      return;
    }
    ok = box->button(QMessageBox::Ok);
    shown = box->text();
    detailed = box->detailedText();
    focus = QApplication::focusWidget();
    active = box->isActiveWindow();
    QTest::keyClick(focus != nullptr ? focus : box, Qt::Key_Return);
    // Tied to the box: once it has closed and gone, the check has nothing to do.
    QTimer::singleShot(0, box, [&closedByKey, box] {
      if (box->isVisible()) {
        closedByKey = false;
        box->done(0);
      }
    });
  };
  QTimer::singleShot(0, look);
  // The driver's English waits behind the details button; the Polish cause and what follows it
  // are the message.
  ShowFocusedMessage(nullptr, QMessageBox::Warning, QStringLiteral("Baza wyników"),
                     QStringLiteral("Baza wyników „a.sqlite”: nie można otworzyć pliku bazy.\nSzczegóły: unable to open "
                                    "database file\n\nTreningi będą działać."));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(active);
  EXPECT_EQ(focus, ok);
  EXPECT_TRUE(closedByKey);
  EXPECT_EQ(shown, QStringLiteral("Baza wyników „a.sqlite”: nie można otworzyć pliku bazy.\n\nTreningi będą działać."));
  EXPECT_TRUE(detailed.endsWith(QStringLiteral("\nunable to open database file"))) << detailed.toStdString();
}

TEST(MainWindow, AReadOnlyDatabaseStillTrainsAndKeepsASettingsChangeAside) {
  testfiles::TempDir modules;
  std::filesystem::copy_file(std::string(KV_FAKE_MODULE_DIR) + "/qev_Fake.so", modules.file("qev_Fake.so"));
  testfiles::TempDir data;
  const std::string folder = data.file("db");
  std::filesystem::create_directory(folder);
  const QString target = QString::fromStdString(folder + "/wyniki.sqlite");
  {
    ResultsStore store;
    ASSERT_TRUE(store.Open(target));
    ASSERT_TRUE(store.UserNamed(QStringLiteral("Ala")));
  }
  const std::string bytes = testfiles::ReadBytes(StoreTarget::Parse(target).file.toStdString());
  ReadOnlyFolder readOnly(folder);
  if (!readOnly.made()) GTEST_SKIP() << "no read-only folder here: " << readOnly.reason();

  HostContext context;
  context.pending.SetFolder(QString::fromStdString(data.file("dane")));
  context.LoadModules(QString::fromStdString(modules.str()), qApp, QGuiApplication::primaryScreen());
  ASSERT_TRUE(context.OpenStore(target)) << context.store.Error().toStdString();
  EXPECT_FALSE(context.store.IsWritable());
  MainWindow window(context);
  // The window says where results go until the database can be written.
  EXPECT_FALSE(window.storeNote()->isHidden());
  EXPECT_NE(window.storeNote()->text().indexOf(QStringLiteral("tylko do odczytu")), -1);
  EXPECT_NE(window.storeNote()->text().indexOf(QStringLiteral("odkładane")), -1);
  // Its users can be chosen.
  ASSERT_TRUE(context.SetUser(QStringLiteral("ala")));
  EXPECT_GT(context.user.id, 0);
  ASSERT_NE(window.SelectedModule(), nullptr);
  {
    ModalAnswerer answerer;
    window.ShowSettings();
    ASSERT_EQ(answerer.messages.size(), 1);
    EXPECT_TRUE(answerer.messages[0].startsWith(
        QStringLiteral("Ustawienia zachowano i zostaną zapisane w bazie, gdy tylko będzie dostępna.")))
        << answerer.messages[0].toStdString();
  }
  EXPECT_EQ(context.pending.Entries(context.store.Target().Key()).size(), 1);
  context.store.Close();
  EXPECT_EQ(testfiles::ReadBytes(StoreTarget::Parse(target).file.toStdString()), bytes);

  // Once the database can be written, the change lands there.
  readOnly.Undo();
  ASSERT_TRUE(window.ChangeDatabase(StoreTarget::Parse(target)));
  EXPECT_TRUE(window.storeNote()->isHidden());
  EXPECT_TRUE(context.pending.Entries(context.store.Target().Key()).isEmpty());
  EXPECT_FALSE(context.store.Settings(context.user.id, QStringLiteral("Fake")).isEmpty());
}

// A school server's password: "Baza wyników…" tries it before it switches (a wrong one leaves
// the database in use), and once kept it lasts; a start without it asks once.
TEST(StoreWindow, AServerPasswordIsTriedBeforeTheSwitchAndLasts) {
  PgServer& pg = PgServer::Shared();
  if (!pg.Running()) GTEST_SKIP() << "no PostgreSQL server: " << pg.SkipReason().toStdString();
  const QString database = pg.NewDatabase();
  ASSERT_FALSE(database.isEmpty());
  {
    ResultsStore admin;
    ASSERT_TRUE(admin.Open(pg.Uri(database))) << admin.Error().toStdString();
  }
  const QString role = QStringLiteral("uczen_") + database;
  ASSERT_TRUE(pg.Exec(database, {QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'dobre:hasło'").arg(role),
                                 QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(role),
                                 QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(role)}));
  testfiles::TempDir data;
  // The password file of this test; no secret store runs here.
  const QString passwords = QString::fromStdString(data.file("pgpass"));
  qputenv("PGPASSFILE", passwords.toLocal8Bit());
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  const StoreTarget server = StoreTarget::Parse(pg.Uri(database, role));
  auto with = [&](const QString& password) {
    StoreTarget t = server;
    t.password = password;
    return t;
  };
  const QString file = QString::fromStdString(data.file("wyniki.sqlite"));

  HostContext context;
  context.pending.SetFolder(QString::fromStdString(data.file("dane")));
  ASSERT_TRUE(context.OpenStore(file));
  MainWindow window(context);
  {
    ModalAnswerer answerer;
    EXPECT_FALSE(window.ChangeDatabase(with(QStringLiteral("złe")), true));
    ASSERT_EQ(answerer.messages.size(), 1);
    EXPECT_TRUE(answerer.messages[0].startsWith(QStringLiteral("Nie można użyć tej bazy."))) << answerer.messages[0].toStdString();
    EXPECT_TRUE(context.store.IsWritable());
    EXPECT_EQ(context.store.Path(), StoreTarget::Parse(file).Text());
    EXPECT_FALSE(QFile::exists(passwords));
  }
  {
    ModalAnswerer answerer;
    ASSERT_TRUE(window.ChangeDatabase(with(QStringLiteral("dobre:hasło")), true)) << context.store.Error().toStdString();
    EXPECT_TRUE(answerer.messages.isEmpty()) << answerer.messages.join(u'\n').toStdString();
    EXPECT_TRUE(context.store.IsWritable());
  }
  ASSERT_TRUE(QFile::exists(passwords));
  struct stat info {};
  ASSERT_EQ(::stat(passwords.toLocal8Bit().constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the password file is for its owner only";
  // Later starts find it without asking.
  for (int start = 0; start < 2; ++start) {
    HostContext next;
    next.pending.SetFolder(QString::fromStdString(data.file("dane")));
    ModalAnswerer answerer;
    EXPECT_TRUE(MainWindow::OpenAtStart(next, server, true)) << next.store.Error().toStdString();
    EXPECT_EQ(answerer.passwordsAsked, 0);
  }
  // A computer without it asks once, and keeps it.
  ASSERT_TRUE(QFile::remove(passwords));
  {
    HostContext next;
    ModalAnswerer answerer(QStringLiteral("dobre:hasło"));
    EXPECT_TRUE(MainWindow::OpenAtStart(next, server, true)) << next.store.Error().toStdString();
    EXPECT_EQ(answerer.passwordsAsked, 1);
    EXPECT_TRUE(answerer.messages.isEmpty()) << answerer.messages.join(u'\n').toStdString();
  }
  {
    HostContext next;
    ModalAnswerer answerer;
    EXPECT_TRUE(MainWindow::OpenAtStart(next, server, true)) << next.store.Error().toStdString();
    EXPECT_EQ(answerer.passwordsAsked, 0);
  }
  qunsetenv("PGPASSFILE");
}

// The daily check runs once a day after the window is up, and "Sprawdź bazę" whenever asked; a
// file whose pages are damaged opens, is found out, and is written no more.
TEST(MainWindow, TheDailyCheckAndTheUsersFindADamagedFileAndWritingStops) {
  testfiles::TempDir data;
  const std::string path = data.file("wyniki.sqlite");
  const std::string sound = damagedfile::Sound(path);
  const std::string damaged = damagedfile::PagesOverwritten(sound);
  const QString settings = QString::fromStdString(data.file("trening.conf"));
  const QDate today = DayTimeToDateTime(platform::Now()).date();

  struct Case {
    const std::string* bytes;
    bool damaged;
    const char* said;
  };
  for (const Case& c : {Case{&sound, false, "jest w porządku"}, Case{&damaged, true, "nie zapisuje już nic"}}) {
    SCOPED_TRACE(c.damaged ? "damaged" : "sound");
    testfiles::WriteBytes(path, *c.bytes);
    QFile::remove(settings);
    HostContext context;
    context.localSettings = settings;
    context.pending.SetFolder(QString::fromStdString(data.file("dane")));
    ASSERT_TRUE(context.OpenStore(QString::fromStdString(path))) << context.store.Error().toStdString();
    const QString key = context.store.Target().Key();
    ASSERT_TRUE(IntegrityCheck::Due(settings, key, today));
    {
      MainWindow window(context);
      QSignalSpy finished(window.integrityCheck(), &IntegrityCheck::Finished);
      ASSERT_TRUE(finished.wait(60000));
      EXPECT_FALSE(IntegrityCheck::Due(settings, key, today));
      EXPECT_TRUE(IntegrityCheck::Due(settings, key, today.addDays(1)));
      EXPECT_EQ(context.store.IsWritable(), !c.damaged);
      EXPECT_EQ(!window.storeNote()->isHidden(), c.damaged);
      EXPECT_EQ(window.storeNote()->text().contains(QStringLiteral("uszkodzony")), c.damaged);

      ModalAnswerer answerer;
      window.checkButton()->click();
      EXPECT_FALSE(window.checkButton()->isEnabled());
      ASSERT_TRUE(finished.wait(60000));
      ASSERT_EQ(answerer.messages.size(), 1);
      EXPECT_NE(answerer.messages[0].indexOf(QString::fromUtf8(c.said)), -1) << answerer.messages[0].toStdString();
      EXPECT_TRUE(window.checkButton()->isEnabled());
    }
    // The same day, a new start checks no more.
    MainWindow again(context);
    QCoreApplication::processEvents();
    EXPECT_FALSE(again.integrityCheck()->Running());
    EXPECT_EQ(context.store.AddRun(1, QStringLiteral("K"), 99, RunRecord()), !c.damaged);
    context.store.Close();
    if (c.damaged) {
      EXPECT_EQ(testfiles::ReadBytes(path), *c.bytes);
    }
  }
}

}  // namespace
