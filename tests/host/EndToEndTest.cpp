// trening --autoplay with the real module: one short training in real time, headless. It
// asserts what was stored and printed, never how long it took.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>

#include "host/ResultsFormat.h"
#include "host/ResultsStore.h"
#include "tests/common/TestFiles.h"

namespace {

TEST(EndToEnd, AutoplayStoresExactlyTheRunItPrinted) {
  ASSERT_TRUE(std::filesystem::exists(KV_BIN_DIR "/qev_Kormelandistavur.so")) << "the run needs the built module";
  testfiles::TempDir dir;
  const QString db = QString::fromStdString(dir.file("demo.sqlite"));
  QProcess trening;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dir.str()));
  trening.setProcessEnvironment(env);
  trening.start(QStringLiteral(KV_BIN_DIR "/trening"),
                {QStringLiteral("--autoplay"), QStringLiteral("--db"), db, QStringLiteral("--seconds"), QStringLiteral("20")});
  ASSERT_TRUE(trening.waitForStarted());
  ASSERT_TRUE(trening.waitForFinished(5 * 60 * 1000)) << "trening --autoplay did not end";
  const QString out = QString::fromUtf8(trening.readAllStandardOutput());
  const QString err = QString::fromUtf8(trening.readAllStandardError());
  ASSERT_EQ(trening.exitStatus(), QProcess::NormalExit) << err.toStdString();
  EXPECT_EQ(trening.exitCode(), 0) << out.toStdString() << err.toStdString();

  ResultsStore store;
  ASSERT_TRUE(store.Open(db)) << store.Error().toStdString();
  const auto users = store.Users();
  ASSERT_EQ(users.size(), 1);
  EXPECT_EQ(users[0].name, QStringLiteral("Demo"));
  const auto runs = store.Runs(users[0].id, QStringLiteral("Kormelandistavur"));
  ASSERT_EQ(runs.size(), 1);
  const RunRecord& run = runs[0].record;
  EXPECT_NE(out.indexOf(ResultsTable(run)), -1) << "printed:\n" << out.toStdString();
  EXPECT_EQ(run.HostParam1, users[0].id);
  EXPECT_EQ(run.HostParam2, 1);
  EXPECT_GT(run.Total, 0) << out.toStdString();
  EXPECT_EQ(run.Correct + run.Incorrect, run.Total);
  EXPECT_TRUE(run.UsrBreak);  // the demo ends with Esc
  EXPECT_NE(run.Props.indexOf(QStringLiteral("KormelandistavurCBSzybkosc=szybkie; ")), -1) << run.Props.toStdString();
}

}  // namespace
