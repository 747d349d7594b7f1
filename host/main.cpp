// trening: the reading-training host. Without arguments it opens its window; --autoplay plays
// one short training by itself and prints the results, --export prints a CSV (no display needed).
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QSocketNotifier>
#include <QTextStream>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "host/AppIcon.h"
#include "host/ClassCommands.h"
#include "host/CommandLine.h"
#include "host/DatabaseChoice.h"
#include "host/DatabaseDialog.h"
#include "host/HeadlessDemo.h"
#include "host/HostContext.h"
#include "host/Localization.h"
#include "host/MainWindow.h"
#include "host/ResultsExport.h"
#include "host/StoreMessage.h"
#include "host/UserNames.h"

namespace {

bool HasDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0') return true;  // the user chose one
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool HasArgument(int argc, char** argv, std::initializer_list<const char*> names) {
  for (int i = 1; i < argc; ++i) {
    for (const char* name : names) {
      if (QByteArray(argv[i]) == name) return true;
    }
  }
  return false;
}

bool HasArgumentPrefix(int argc, char** argv, const char* prefix) {
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]).startsWith(prefix)) return true;
  }
  return false;
}

struct Options {
  QCommandLineOption db{QStringLiteral("db"),
                        QStringLiteral("Baza wyników: plik SQLite albo serwer PostgreSQL, "
                                       "postgresql://[użytkownik[:hasło]@][serwer][:port]/baza[?host=folder_gniazda]. "
                                       "Bez tej opcji: baza wybrana na tym koncie („Baza wyników…”), potem baza "
                                       "ustawiona dla wszystkich kont w /etc/xdg/trening/trening.conf, a bez nich plik "
                                       "w folderze danych."),
                        QStringLiteral("PLIK|URI")};
  QCommandLineOption play{QStringLiteral("autoplay"), QStringLiteral("Rozegraj sam jeden krótki trening i wypisz wyniki "
                                                                     "(bez ekranu).")};
  QCommandLineOption seconds{QStringLiteral("seconds"),
                             QStringLiteral("Czas treningu z --autoplay w sekundach (60). Pełne minuty od 5 do 60 są "
                                            "czasem samego treningu, który kończy się sam; inny czas kończy automat "
                                            "klawiszem Esc."),
                             QStringLiteral("SEKUNDY"), QStringLiteral("60")};
  QCommandLineOption user{QStringLiteral("user"),
                          QStringLiteral("Użytkownik treningu z --autoplay (Demo); z --export uczeń, którego wyniki "
                                         "wypisać (z class i tasks: tylko jego)."),
                          QStringLiteral("IMIĘ"), QStringLiteral("Demo")};
  QCommandLineOption exportKind{QStringLiteral("export"),
                                QStringLiteral("Wypisz na standardowe wyjście plik CSV taki jak „Eksportuj do CSV…” w "
                                               "oknie (bez okna): runs – treningi ucznia (--user), class – klasa, "
                                               "jeden wiersz na ucznia, tasks – analiza zadań, jeden wiersz na "
                                               "zadanie."),
                                QStringLiteral("runs|class|tasks")};
  QCommandLineOption exercise{QStringLiteral("exercise"),
                              QStringLiteral("Ćwiczenie eksportu (bez tej opcji: jedyne ćwiczenie w bazie)."),
                              QStringLiteral("NAZWA")};
  QCommandLineOption from{QStringLiteral("from"), QStringLiteral("Eksport od tego dnia włącznie."),
                          QStringLiteral("RRRR-MM-DD")};
  QCommandLineOption to{QStringLiteral("to"), QStringLiteral("Eksport do tego dnia włącznie."), QStringLiteral("RRRR-MM-DD")};
  QCommandLineOption addUsers{QStringLiteral("add-users"),
                              QStringLiteral("Dodaj uczniów z pliku UTF-8 (imię w wierszu albo pierwsza kolumna CSV) "
                                             "i wypisz, kogo dodano, a kogo nie i dlaczego (bez ekranu). Status: 0 – "
                                             "dodano wszystkich, 1 – niektórych nie, 2 – błąd."),
                              QStringLiteral("PLIK")};
  QCommandLineOption group{QStringLiteral("group"), QStringLiteral("Grupa uczniów dodanych przez --add-users (np. 5a)."),
                           QStringLiteral("NAZWA")};
  QCommandLineOption resetPassword{QStringLiteral("reset-teacher-password"),
                                   QStringLiteral("Usuń zapomniane hasło nauczyciela z bazy (po potwierdzeniu w terminalu).")};

  // Qt's own help option has no Polish text.
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("?"), QStringLiteral("help")},
                          QStringLiteral("Wyświetla tę pomoc.")};

  // Reads the command line; on --help or --version it prints and exits, on a wrong option or
  // value it says why and exits with status 2.
  void Process(QCommandLineParser& parser) {
    const QString description = QStringLiteral("Trening czytania: ćwiczenia, użytkownicy i ich wyniki.");
    parser.setApplicationDescription(description);
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions({db, play, seconds, user, exportKind, exercise, from, to, addUsers, group, resetPassword});
    if (!parser.parse(QCoreApplication::arguments())) {
      std::fprintf(stderr, "trening: %s\n", qPrintable(parser.errorText()));
      std::exit(2);
    }
    if (parser.isSet(help)) {
      const QString program = QCoreApplication::arguments().value(0, QStringLiteral("trening"));
      std::fputs(qPrintable(commandline::HelpText(program, description,
                                                  {help, version, db, play, seconds, user, exportKind, exercise, from, to,
                                                   addUsers, group, resetPassword})),
                 stdout);
      std::exit(0);
    }
    if (parser.isSet(version)) {
      std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(QCoreApplication::applicationVersion()));
      std::exit(0);
    }
    if (const QString bad = commandline::BadValue(parser); !bad.isEmpty()) {
      std::fprintf(stderr, "trening: %s\n", qPrintable(bad));
      std::exit(2);
    }
  }
};

void Name(QCoreApplication& app) {
  QCoreApplication::setApplicationName(QStringLiteral("trening"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TRENING_VERSION));
  localization::UsePolish(app);
}

// SIGTERM (a desktop session ending, `kill`) ends the program as closing its windows would: the
// handler only writes a byte to a pipe, and the event loop, woken by it, closes the windows (a
// running training ends with its record, which is kept) and then ends every loop.
int terminationPipe[2] = {-1, -1};
bool terminationAsked = false;
HostContext* endingContext = nullptr;  // told to cut its waits short

void OnTermination(int) {
  const char byte = 1;
  const ssize_t written = write(terminationPipe[1], &byte, 1);
  (void)written;
}

void EndOnTermination(QApplication& app) {
  if (pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
    char bytes[16];
    while (read(terminationPipe[0], bytes, sizeof bytes) > 0) {
    }
    terminationAsked = true;
    if (endingContext != nullptr) endingContext->ending = true;
    QApplication::closeAllWindows();
    // Every loop ends, and any dialog still to come (the results) returns at once.
    QCoreApplication::exit(0);
  });
  struct sigaction action {};
  action.sa_handler = OnTermination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
}

// The store's thread ends within a few seconds; should it still wait on a database, the program
// ends without it: every result it was storing is in the pending file already.
int End(HostContext& context, int status) {
  context.ending = true;
  if (context.worker.Stop()) return status;
  std::fflush(nullptr);
  ::_exit(status);
}

QString DefaultDatabase() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(folder);
  return QDir(folder).filePath(QStringLiteral("trening.sqlite"));
}

// The database of this run: the one asked for, else the one this account chose in the window,
// else the one the administrator set for the computer, else the default file.
DatabaseChoice ChooseDatabase(const QCommandLineParser& parser, const Options& options, QSettings& settings) {
  return DatabaseChoice::Resolve(parser.value(options.db), DatabaseDialog::Remembered(settings),
                                 ComputerDatabase::Read(), DefaultDatabase());
}

// The administrator's commands, which need no display.
int RunClassCommand(const QCommandLineParser& parser, const Options& options) {
  QSettings settings(QStringLiteral("trening"), QStringLiteral("trening"));
  ResultsStore store;
  QTextStream in(stdin);
  QTextStream out(stdout);
  QTextStream err(stderr);
  const DatabaseChoice choice = ChooseDatabase(parser, options, settings);
  if (const QString refusal = choice.Warning(); !refusal.isEmpty()) err << "trening: " << refusal << '\n';
  if (!store.Open(choice.target)) {
    err << store.Error() << '\n';
    return 2;
  }
  if (parser.isSet(options.resetPassword)) return classcommands::ResetTeacherPassword(store, in, out, err);
  return classcommands::AddUsers(store, parser.value(options.addUsers), parser.value(options.group), out, err);
}

// trening --export: the CSV on standard output, a Polish sentence on standard error.
int Export(const QCommandLineParser& parser, const Options& options) {
  resultsexport::Request request;
  request.kind = parser.value(options.exportKind);
  if (parser.isSet(options.user)) request.user = parser.value(options.user);
  request.exercise = parser.value(options.exercise);
  for (const auto& [option, day] : {std::pair{&options.from, &request.from}, {&options.to, &request.to}}) {
    if (!parser.isSet(*option)) continue;
    *day = resultsexport::ParseDay(parser.value(*option));
    if (!day->isValid()) {
      std::fprintf(stderr, "trening: niepoprawna data „%s” (--%s): potrzebna RRRR-MM-DD.\n",
                   qPrintable(usernames::Printable(parser.value(*option))), qPrintable(option->names().front()));
      return resultsexport::kWrongUse;
    }
  }
  QByteArray csv;
  QString error;
  QSettings settings(QStringLiteral("trening"), QStringLiteral("trening"));
  const DatabaseChoice choice = ChooseDatabase(parser, options, settings);
  if (const QString refusal = choice.Warning(); !refusal.isEmpty()) std::fprintf(stderr, "trening: %s\n", qPrintable(refusal));
  const int status = resultsexport::Write(choice.target, request, &csv, &error);
  if (status != resultsexport::kDone) {
    std::fprintf(stderr, "trening: %s\n", qPrintable(error));
    return status;
  }
  std::fwrite(csv.constData(), 1, static_cast<size_t>(csv.size()), stdout);
  return std::fflush(stdout) == 0 ? 0 : resultsexport::kRefused;
}

}  // namespace

int main(int argc, char** argv) {
  localization::QuietStartupNotices();
  const bool autoplay = HasArgument(argc, argv, {"--autoplay"});
  const bool textOnly = HasArgument(argc, argv, {"-h", "--help", "-?", "-v", "--version"});
  const bool exporting = HasArgument(argc, argv, {"--export"}) || HasArgumentPrefix(argc, argv, "--export=");
  const bool command = HasArgument(argc, argv, {"--add-users", "--reset-teacher-password"});
  if (textOnly || exporting || command || (!HasDisplay() && !autoplay)) {
    // Help, the version, a wrong option, an export and the administrator's commands need no
    // display.
    QCoreApplication app(argc, argv);
    Name(app);
    QCommandLineParser parser;
    Options options;
    options.Process(parser);
    if (exporting) return Export(parser, options);
    if (parser.isSet(options.addUsers) || parser.isSet(options.resetPassword)) return RunClassCommand(parser, options);
    if (!HasDisplay()) {
      std::fputs("trening: brak ekranu (DISPLAY ani WAYLAND_DISPLAY nie są ustawione).\n"
                 "Bez ekranu można obejrzeć przykładowy trening: trening --autoplay (albo make demo).\n",
                 stderr);
      return 2;
    }
    return 0;
  }
  if (!HasDisplay()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  Name(app);
  QApplication::setApplicationDisplayName(QStringLiteral("Trening czytania"));
  // The menu entry's name: a Wayland desktop shows the window with that entry's icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(TRENING_APP_ID));
  QApplication::setWindowIcon(AppIcon());
  EndOnTermination(app);

  QCommandLineParser parser;
  Options opts;
  opts.Process(parser);
  const QCommandLineOption& play = opts.play;
  const QCommandLineOption& seconds = opts.seconds;
  const QCommandLineOption& user = opts.user;

  HostContext context;
  endingContext = &context;
  context.WatchWindowStore();
  QSettings settings(QStringLiteral("trening"), QStringLiteral("trening"));
  // This computer's settings: the database chosen here and who trained last on it.
  context.localSettings = settings.fileName();
  context.databaseChoice = ChooseDatabase(parser, opts, settings);
  const QString refusal = context.databaseChoice.Warning();
  if (!refusal.isEmpty()) QTextStream(stderr) << "trening: " << refusal << Qt::endl;
  // What was kept aside for this database is written first.
  const bool storeOpen =
      MainWindow::OpenAtStart(context, StoreTarget::Parse(context.databaseChoice.target), !parser.isSet(play));
  context.LoadModules(QCoreApplication::applicationDirPath(), &app, QGuiApplication::primaryScreen());

  if (parser.isSet(play)) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    DemoOptions options;
    options.user = parser.value(user);
    options.seconds = parser.value(seconds).trimmed().toInt();
    const int status = PlayDemo(context, options, out, err);
    out.flush();
    err.flush();
    return End(context, status);
  }

  if (!refusal.isEmpty()) ShowFocusedMessage(nullptr, QMessageBox::Warning, QStringLiteral("Baza wyników"), refusal);
  if (!storeOpen) {
    const bool file = context.store.Target().backend == StoreTarget::Backend::SQLite;
    ShowFocusedMessage(nullptr, QMessageBox::Warning, QStringLiteral("Baza wyników"),
                       context.store.Error() +
                           QStringLiteral("\n\nTreningi będą działać, a ich wyniki zostaną odłożone na tym komputerze "
                                          "i zapisane w bazie, gdy tylko będzie dostępna.") +
                           (file ? QStringLiteral(" Plik bazy pozostaje nietknięty.") : QString()));
  }
  if (!MainWindow::AskForUser(context, nullptr) || terminationAsked) return End(context, 0);
  MainWindow window(context);
  window.show();
  const int status = app.exec();
  // A window still open (a results window saving) closes with the program.
  context.ending = true;
  return End(context, status);
}
