#pragma once
// A new database on the tests' shared PostgreSQL server, reached through a relay the test can
// freeze (see FreezingRelay), with a short connect timeout.
#include <QString>

#include <filesystem>
#include <memory>

#include "tests/common/FreezingRelay.h"
#include "tests/common/PgServer.h"
#include "tests/common/TestFiles.h"

struct RelayedDatabase {
  RelayedDatabase(const testfiles::TempDir& dir, int connectTimeout) {
    PgServer& pg = PgServer::Shared();
    name = pg.NewDatabase();
    if (name.isEmpty()) return;
    std::filesystem::create_directories(dir.file("relay"));
    relay = std::make_unique<FreezingRelay>(dir.file("relay"), pg.SocketDir().toStdString());
    direct = pg.Uri(name);
    through = QStringLiteral("postgresql://%1@/%2?host=%3&connect_timeout=%4")
                  .arg(QString::fromLatin1(PgServer::kAdmin), name, QString::fromStdString(dir.file("relay")))
                  .arg(connectTimeout);
  }
  bool Ready() const { return relay != nullptr && relay->Listening(); }

  QString name;
  QString direct;   // without the relay
  QString through;  // through it
  std::unique_ptr<FreezingRelay> relay;
};
