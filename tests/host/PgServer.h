/*
 * Drives the PostgreSQL command-line tools so that a test can talk to a live database through Qt.
 * The constructor finds the tools, creates the data folder and starts the server; if one of these
 * fails it stops there and leaves the reason in Error(). Check Started() before calling Connect().
 * The tools go through Run(), which also picks the account they run under.
 */
#pragma once
// A real PostgreSQL server for one test: initdb into a temporary folder and pg_ctl start on a
// Unix socket there (no TCP port); stopped and removed when the object goes. Run as root, the
// server runs as the postgres account, as PostgreSQL demands.
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

#include "tests/common/TestFiles.h"

class PgServer {
 public:
  PgServer() {
    // With an error code passed in, a missing folder gives an empty loop instead of an exception,
    // and bin_ stays empty. If several installations have pg_ctl, the last one visited wins.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec_)) {
      const auto bin = entry.path() / "bin";
      if (std::filesystem::exists(bin / "pg_ctl")) bin_ = QString::fromStdString(bin.string());
    }
    if (bin_.isEmpty()) {
      error_ = "PostgreSQL is not installed (scripts/install-deps installs it)";
      return;
    }
    data_ = QString::fromStdString(dir_.file("data"));
    // initdb will run as postgres and must write into this folder, so ownership has to change
    // first.
    if (geteuid() == 0) Run(QStringLiteral("chown"), {QStringLiteral("postgres"), QString::fromStdString(dir_.str())});
    if (!Run(bin_ + QStringLiteral("/initdb"), {QStringLiteral("-D"), data_, QStringLiteral("-U"), QStringLiteral("postgres"),
                                                QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                                                QStringLiteral("UTF8"), QStringLiteral("--no-sync")}) ||
        !Run(bin_ + QStringLiteral("/pg_ctl"),
             {QStringLiteral("-D"), data_, QStringLiteral("-w"), QStringLiteral("-l"), data_ + QStringLiteral(".log"),
              QStringLiteral("-o"),
              QStringLiteral("-c listen_addresses='' -c fsync=off -k %1 -p %2").arg(Socket()).arg(kPort),
              QStringLiteral("start")})) {
      return;
    }
    started_ = true;
  }
  ~PgServer() {
    if (started_) {
      // An immediate stop skips the orderly shutdown, which is fine for data about to be deleted.
      // It runs before the members are destroyed, so the server is down when dir_ goes.
      Run(bin_ + QStringLiteral("/pg_ctl"),
          {QStringLiteral("-D"), data_, QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    }
  }
  PgServer(const PgServer&) = delete;
  PgServer& operator=(const PgServer&) = delete;

  bool Started() const { return started_; }
  const std::string& Error() const { return error_; }

  // A connection of that name to the server's own database.
  QSqlDatabase Connect(const QString& name) const {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(Socket());
    db.setPort(kPort);
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(QStringLiteral("postgres"));
    db.open();
    return db;
  }

 private:
  // Even without TCP the port matters: it is part of the socket's file name, so server and client
  // must agree on it. Servers in different folders do not clash.
  static constexpr int kPort = 5432;
  QString Socket() const { return QString::fromStdString(dir_.str()); }

  bool Run(const QString& program, const QStringList& args) {
    QProcess p;
    if (geteuid() == 0 && program != QStringLiteral("chown")) {
      p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args);
    } else {
      p.start(program, args);
    }
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
      error_ = (program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput()))
                   .toStdString();
      return false;
    }
    return true;
  }

  std::error_code ec_;
  testfiles::TempDir dir_;
  QString bin_, data_;
  bool started_ = false;
  std::string error_;
};
