// Where results go: the main window while its database cannot be reached (results kept aside),
// once a check found its file damaged, and "Baza wyników…" with a school's server chosen.
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include "host/DatabaseChoice.h"
#include "host/DatabaseDialog.h"
#include "host/HostContext.h"
#include "host/MainWindow.h"
#include "host/ServerPassword.h"
#include "tools/screenshots/Shots.h"

KV_SHOT("trening-main-kept-aside", 1024, 768) {
  QTemporaryDir modules;
  QTemporaryDir data;
  const QString real = QStringLiteral(KV_BIN_DIR "/qev_Kormelandistavur.so");
  if (QFile::exists(real)) {
    QFile::link(real, modules.filePath(QStringLiteral("qev_Kormelandistavur.so")));
  } else {
    QFile::copy(QStringLiteral(KV_BUILD_DIR "/tests/fake-modules/qev_Fake.so"), modules.filePath(QStringLiteral("qev_Fake.so")));
  }
  HostContext context;
  context.pending.SetFolder(data.path());
  // A school's server that does not answer (no server behind this socket folder).
  context.OpenStore(QStringLiteral("postgresql://trening@/trening?host=") + data.filePath(QStringLiteral("brak")));
  context.LoadModules(modules.path(), qApp, QGuiApplication::primaryScreen());
  context.SetUser(QStringLiteral("Zosia"));
  MainWindow window(context);
  window.show();
  return shots::Save(window, folder, QStringLiteral("trening-main-kept-aside"));
}

KV_SHOT("trening-main-damaged-store", 1024, 768) {
  QTemporaryDir modules;
  QTemporaryDir data;
  QFile::copy(QStringLiteral(KV_BUILD_DIR "/tests/fake-modules/qev_Fake.so"), modules.filePath(QStringLiteral("qev_Fake.so")));
  HostContext context;
  context.pending.SetFolder(data.path());
  context.store.Open(data.filePath(QStringLiteral("trening.sqlite")));
  context.LoadModules(modules.path(), qApp, QGuiApplication::primaryScreen());
  context.SetUser(QStringLiteral("Zosia"));
  // What the day's check finds in a file whose pages were overwritten.
  context.store.MarkDamaged(QStringLiteral("*** in database main ***\nPage 3: btreeInitPage() returns error code 11"));
  MainWindow window(context);
  window.show();
  window.statusBar()->showMessage(QStringLiteral("Baza wyników: ~/.local/share/trening/trening.sqlite"));
  return shots::Save(window, folder, QStringLiteral("trening-main-damaged-store"));
}

KV_SHOT("trening-database", 1024, 768) {
  const QString school = QStringLiteral("postgresql://trening@serwer.szkola:5432/trening");
  const DatabaseChoice choice = DatabaseChoice::Resolve(
      QString(), QString(), ComputerDatabase::FromText(QStringLiteral("/etc/xdg/trening/trening.conf"), school),
      QString());
  DatabaseDialog dialog(StoreTarget::Parse(choice.target));
  dialog.ShowOrigin(choice.Why());
  dialog.password()->setText(QStringLiteral("tajne"));
  dialog.show();
  const bool ok = shots::Save(dialog, folder, QStringLiteral("trening-database"));
  dialog.done(QDialog::Rejected);
  return ok;
}

// The start asking once for a password the server wants and this computer does not have.
KV_SHOT("trening-password", 1024, 768) {
  bool ok = false;
  QTimer::singleShot(0, [&] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      ok = shots::Save(*dialog, folder, QStringLiteral("trening-password"));
      static_cast<QDialog*>(dialog)->reject();
    }
  });
  QString password;
  bool remember = false;
  serverpassword::Ask(nullptr, StoreTarget::Parse(QStringLiteral("postgresql://uczen@serwer.szkola:5432/trening")),
                      QStringLiteral("Serwer bazy nie przyjął nazwy użytkownika albo hasła."),
                      &password, &remember);
  return ok;
}
