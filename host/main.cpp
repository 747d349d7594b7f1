// trening: the reading-training host. Without arguments it opens its window; --autoplay plays
// one short training by itself and prints the results (no display needed).
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

#include "host/AppIcon.h"
#include "host/DatabaseDialog.h"
#include "host/HeadlessDemo.h"
#include "host/HostContext.h"
#include "host/MainWindow.h"
#include "host/StoreMessage.h"

namespace {

bool HasDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0') return true;  // the user chose one
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool WantsAutoplay(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--autoplay") return true;
  }
  return false;
}

QString DefaultDatabase() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(folder);
  return QDir(folder).filePath(QStringLiteral("trening.sqlite"));
}

}  // namespace

int main(int argc, char** argv) {
  const bool autoplay = WantsAutoplay(argc, argv);
  if (!HasDisplay()) {
    if (!autoplay) {
      std::fputs("trening: brak ekranu (DISPLAY ani WAYLAND_DISPLAY nie są ustawione).\n"
                 "Bez ekranu można obejrzeć przykładowy trening: trening --autoplay (albo make demo).\n",
                 stderr);
      return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("trening"));
  QApplication::setApplicationDisplayName(QStringLiteral("Trening czytania"));
  QApplication::setWindowIcon(AppIcon());

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Trening czytania: ćwiczenia, użytkownicy i ich wyniki."));
  parser.addHelpOption();
  const QCommandLineOption db(
      QStringLiteral("db"),
      QStringLiteral("Baza wyników: plik SQLite albo serwer PostgreSQL, "
                     "postgresql://[użytkownik[:hasło]@][serwer][:port]/baza[?host=folder_gniazda]. "
                     "Bez tej opcji: baza wybrana w oknie („Baza wyników…”), a bez niej plik w folderze danych."),
      QStringLiteral("PLIK|URI"));
  const QCommandLineOption play(QStringLiteral("autoplay"),
                                QStringLiteral("Rozegraj sam jeden krótki trening i wypisz wyniki."));
  const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Czas treningu z --autoplay (60)."),
                                   QStringLiteral("SEKUNDY"), QStringLiteral("60"));
  const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Użytkownik treningu z --autoplay (Demo)."),
                                QStringLiteral("IMIĘ"), QStringLiteral("Demo"));
  parser.addOptions({db, play, seconds, user});
  parser.process(app);

  HostContext context;
  QString target = parser.value(db);
  if (target.isEmpty()) {
    QSettings settings(QStringLiteral("trening"), QStringLiteral("trening"));
    target = DatabaseDialog::Remembered(settings);
  }
  if (target.isEmpty()) target = DefaultDatabase();
  // What was kept aside for this database is written first.
  const bool storeOpen = context.OpenStore(target);
  context.LoadModules(QCoreApplication::applicationDirPath(), &app, QGuiApplication::primaryScreen());

  if (parser.isSet(play)) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    DemoOptions options;
    options.user = parser.value(user);
    options.seconds = std::max(1, parser.value(seconds).toInt());
    return PlayDemo(context, options, out, err);
  }

  MainWindow window(context);
  if (!storeOpen) {
    const bool file = context.store.Target().backend == StoreTarget::Backend::SQLite;
    ShowFocusedMessage(nullptr, QMessageBox::Warning, QStringLiteral("Baza wyników"),
                       context.store.Error() +
                           QStringLiteral("\n\nTreningi będą działać, a ich wyniki zostaną odłożone na tym komputerze "
                                          "i zapisane w bazie przy następnym uruchomieniu.") +
                           (file ? QStringLiteral(" Plik bazy pozostaje nietknięty.") : QString()));
  }
  if (!window.ChooseUser()) return 0;
  window.show();
  return app.exec();
}
