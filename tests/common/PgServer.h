#pragma once
// A PostgreSQL server of the test program's own: initdb and pg_ctl on a Unix socket in a
// temporary folder (no TCP port, so parallel test programs never meet), run as an unprivileged
// user when the tests run as root, started on first use and stopped when the program ends.
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <filesystem>
#include <string>

class PgServer {
 public:
  static constexpr const char* kAdmin = "trening_admin";

  // The program's one server; Running() says whether it could be started, SkipReason() why not.
  static PgServer& Shared() {
    PgServer& server = Instance();
    if (!server.tried_) server.Setup();
    return server;
  }
  // Stops the shared server if it was started (at the end of the program).
  static void ShutdownShared() {
    PgServer& server = Instance();
    if (server.tried_) server.Teardown();
  }

  bool Running() const { return running_; }
  const QString& SkipReason() const { return reason_; }
  QString SocketDir() const { return QString::fromStdString((dir_ / "s").string()); }

  QString Uri(const QString& database, const QString& user = QString::fromLatin1(kAdmin),
              const QString& password = QString()) const {
    QString who = user;
    if (!password.isEmpty()) who += u':' + password;
    return QStringLiteral("postgresql://%1@/%2?host=%3").arg(who, database, SocketDir());
  }

  // Runs statements as the administrator on a database ("postgres" for the server's own).
  bool Exec(const QString& database, const QStringList& statements, QString* error = nullptr) {
    bool ok = true;
    const QString name = QStringLiteral("pgserver-%1").arg(++connections_);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
      db.setHostName(SocketDir());
      db.setDatabaseName(database);
      db.setUserName(QString::fromLatin1(kAdmin));
      if (!db.open()) {
        ok = false;
        if (error != nullptr) *error = db.lastError().text();
      }
      QSqlQuery q(db);
      for (const QString& sql : statements) {
        if (ok && !q.exec(sql)) {
          ok = false;
          if (error != nullptr) *error = sql + QStringLiteral(": ") + q.lastError().text();
        }
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
  }

  // A new empty database of its own for a test.
  QString NewDatabase() {
    const QString name = QStringLiteral("t%1").arg(++databases_);
    QString error;
    if (!Exec(QStringLiteral("postgres"), {QStringLiteral("CREATE DATABASE %1").arg(name)}, &error)) {
      reason_ = error;
      return QString();
    }
    return name;
  }

  bool Stop() {
    if (running_ && Ctl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")})) running_ = false;
    return !running_;
  }
  bool Start() {
    running_ = Ctl({QStringLiteral("-l"), Path("log"), QStringLiteral("-o"),
                    QStringLiteral("-k %1 -h '' -c fsync=off -c max_connections=60").arg(SocketDir()),
                    QStringLiteral("start")});
    return running_;
  }

 private:
  static PgServer& Instance() {
    static PgServer server;
    return server;
  }

  QString Path(const char* name) const { return QString::fromStdString((dir_ / name).string()); }

  static QString FindBin() {
    std::filesystem::path best;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
      if (std::filesystem::exists(e.path() / "bin" / "initdb") && e.path() > best) best = e.path();
    }
    return best.empty() ? QString() : QString::fromStdString((best / "bin").string());
  }

  // Runs a server program, as the unprivileged user when we are root.
  bool Run(const QString& program, const QStringList& args, QString* output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (geteuid() == 0) {
      p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), user_, QStringLiteral("--"), bin_ + u'/' + program} + args);
    } else {
      p.start(bin_ + u'/' + program, args);
    }
    const bool finished = p.waitForFinished(120000);
    *output = QString::fromLocal8Bit(p.readAll());
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }

  bool Ctl(const QStringList& args) {
    QString output;
    const bool ok = Run(QStringLiteral("pg_ctl"), QStringList{QStringLiteral("-D"), Path("data"), QStringLiteral("-w")} + args, &output);
    if (!ok) reason_ = QStringLiteral("pg_ctl %1: %2").arg(args.join(u' '), output);
    return ok;
  }

  void Setup() {
    tried_ = true;
    bin_ = FindBin();
    if (bin_.isEmpty()) {
      reason_ = QStringLiteral("PostgreSQL server programs not found under /usr/lib/postgresql (package postgresql)");
      return;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
      reason_ = QStringLiteral("Qt's PostgreSQL driver is missing (package libqt6sql6-psql)");
      return;
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "kv-pg-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
      reason_ = QStringLiteral("cannot create a temporary folder");
      return;
    }
    dir_ = tmpl;
    made_ = true;
    std::filesystem::create_directory(dir_ / "s");
    if (geteuid() == 0) {
      // initdb refuses root: the server runs as the package's user, or as nobody.
      const passwd* pw = getpwnam("postgres");
      if (pw == nullptr) pw = getpwnam("nobody");
      if (pw == nullptr) {
        reason_ = QStringLiteral("no unprivileged user to run the server as");
        return;
      }
      user_ = QString::fromLatin1(pw->pw_name);
      for (const auto& p : {dir_, dir_ / "s"}) {
        if (chown(p.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
          reason_ = QStringLiteral("cannot hand the temporary folder to %1").arg(user_);
          return;
        }
      }
    }
    QString output;
    if (!Run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), Path("data"), QStringLiteral("-U"), QString::fromLatin1(kAdmin),
              QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             &output)) {
      reason_ = QStringLiteral("initdb: %1").arg(output);
      return;
    }
    // The administrator comes in without a password; every other role needs its own.
    {
      QString hba = QStringLiteral("local all %1 trust\nlocal all all scram-sha-256\n").arg(QString::fromLatin1(kAdmin));
      const std::string path = (dir_ / "data" / "pg_hba.conf").string();
      FILE* f = fopen(path.c_str(), "w");
      if (f == nullptr) {
        reason_ = QStringLiteral("cannot write pg_hba.conf");
        return;
      }
      fputs(hba.toUtf8().constData(), f);
      fclose(f);
    }
    Start();
  }

  void Teardown() {
    if (running_) Stop();
    running_ = false;
    if (made_) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
      made_ = false;
    }
  }

  std::filesystem::path dir_;
  QString bin_;
  QString user_;
  QString reason_;
  bool tried_ = false;
  bool made_ = false;
  bool running_ = false;
  int connections_ = 0;
  int databases_ = 0;
};
