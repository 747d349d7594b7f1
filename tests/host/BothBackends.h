#pragma once
// What the store's tests on both back-ends share: a fresh database of each kind, a sample run,
// and the worker program started many times at once.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/RunRecord.h"
#include "host/StoreTarget.h"
#include "tests/common/PgServer.h"
#include "tests/common/TestFiles.h"

namespace storetests {

using Backend = StoreTarget::Backend;
inline const QString kModule = QStringLiteral("Kormelandistavur");

inline RunRecord Sample(int correct) {
  RunRecord r;
  r.StartTime = 46014.25;
  r.CzasPracy = 61.0 / 86400.0;
  r.LevelStart = 1;
  r.LevelStop = 2;
  r.Correct = correct;
  r.Total = correct + 1;
  r.Score = 66.25f;
  r.AvgTime = 4.75f;
  r.Script = QStringLiteral("zażółć");
  r.Props = QStringLiteral("KormelandistavurCkPoziom=%1; ").arg(correct);
  r.Percent = 100;
  r.UsrBreak = true;
  return r;
}

inline std::string Name(Backend b) { return b == Backend::SQLite ? "SQLite" : "PostgreSQL"; }

// A fresh database of the back-end for each test: a file in a folder of its own, or a new
// database on the shared server.
class Both : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::SQLite) {
      target_ = QString::fromStdString(dir_.file("wyniki.sqlite"));
      return;
    }
    PgServer& pg = PgServer::Shared();
    if (!pg.Running()) GTEST_SKIP() << "no PostgreSQL server: " << pg.SkipReason().toStdString();
    database_ = pg.NewDatabase();
    ASSERT_FALSE(database_.isEmpty()) << pg.SkipReason().toStdString();
    target_ = pg.Uri(database_);
  }
  bool Sqlite() const { return GetParam() == Backend::SQLite; }

  testfiles::TempDir dir_;
  QString target_;
  QString database_;
};

// Runs the worker program in `count` processes at once; the exit codes and what they said.
inline std::vector<std::pair<int, QString>> RunWorkers(const std::vector<QStringList>& argsOfEach) {
  std::vector<std::unique_ptr<QProcess>> processes;
  for (const QStringList& args : argsOfEach) {
    processes.push_back(std::make_unique<QProcess>());
    processes.back()->start(QStringLiteral(KV_STORE_WORKER), args);
  }
  std::vector<std::pair<int, QString>> results;
  for (auto& p : processes) {
    const bool done = p->waitForFinished(120000);
    results.emplace_back(done && p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                         QString::fromLocal8Bit(p->readAllStandardOutput() + p->readAllStandardError()));
  }
  return results;
}

}  // namespace storetests
