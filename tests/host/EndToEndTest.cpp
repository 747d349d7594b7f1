// trening --autoplay with the real module: one short training in real time, headless. It
// asserts what was stored and printed, never how long it took.
#include <gtest/gtest.h>

#include <QProcess>
#include <QLocale>
#include <QProcessEnvironment>

#include <QSqlQuery>

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "engine/Material.h"
#include "host/Localization.h"
#include "host/ResultsFormat.h"
#include "host/ResultsStore.h"
#include "platform/HostDir.h"
#include "support/ResDatFile.h"
#include "tests/common/FakeSettingsPage.h"
#include "tests/common/TestFiles.h"

namespace {

// The built archive's tasks by where their lines are: part, level in the file, place in it.
std::map<std::tuple<int, int, int>, CZestaw> MaterialTasks() {
  testfiles::TempDir logs;
  platform::SetHostDirectory(logs.str());  // the loader logs
  RESDATFILE archive(KV_BIN_DIR "/qev_Kormelandistavur.dat");
  CVektorPoziomow levels;
  std::array<std::int32_t, 3> count{};
  FakeSettingsPage page;
  std::map<std::tuple<int, int, int>, CZestaw> tasks;
  if (LoadMaterial(archive, levels, count, page)) {
    for (int l = 0; l < levels.size(); ++l) {
      for (const CZestaw& t : levels[l].tasks) tasks[{t.kind, t.fileLevel, t.place}] = t;
    }
  }
  platform::SetHostDirectory("");
  return tasks;
}

// Each stored answer of the run is a task of the material, at the place and under the key the
// material gives it; as many as the record counts, right and wrong as it counts them.
void ExpectAnswersOfTheMaterial(ResultsStore& store, const ResultsStore::StoredRun& run) {
  const auto material = MaterialTasks();
  ASSERT_FALSE(material.empty());
  QSqlQuery q(QSqlDatabase::database(store.ConnectionName()));
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT a.number, a.part, a.level, a.place, a.task_key, a.is_correct, t.right_word, t.words"
                                    " FROM answers a JOIN tasks t ON t.task_key = a.task_key WHERE a.run_id = %1"
                                    " ORDER BY a.number")
                         .arg(run.id)));
  int count = 0, right = 0;
  while (q.next()) {
    ++count;
    EXPECT_EQ(q.value(0).toInt(), count);
    const int part = q.value(1).toInt(), level = q.value(2).toInt(), place = q.value(3).toInt();
    const auto task = material.find({part, level, place});
    ASSERT_NE(task, material.end()) << "answer " << count << ": part " << part << " level " << level << " place " << place;
    EXPECT_EQ(static_cast<std::uint64_t>(q.value(4).toLongLong()), task->second.key) << "answer " << count;
    EXPECT_EQ(q.value(6).toString().toStdString(), task->second.answers[3]) << "answer " << count;
    const QStringList words = q.value(7).toString().split(u'\n');
    EXPECT_EQ((std::set<std::string>{words.begin()->toStdString(), words[1].toStdString(), words[2].toStdString(),
                                     words[3].toStdString()}),
              (std::set<std::string>(task->second.answers.begin(), task->second.answers.end())))
        << "answer " << count;
    right += q.value(5).toInt();
  }
  EXPECT_EQ(count, run.record.Total);
  EXPECT_EQ(right, run.record.Correct);
  EXPECT_EQ(count - right, run.record.Incorrect);
}

TEST(EndToEnd, AutoplayStoresExactlyTheRunItPrinted) {
  ASSERT_TRUE(std::filesystem::exists(KV_BIN_DIR "/qev_Kormelandistavur.so")) << "the run needs the built module";
  testfiles::TempDir dir;
  const QString db = QString::fromStdString(dir.file("demo.sqlite"));
  QProcess trening;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dir.str()));
  env.remove(QStringLiteral("XDG_RUNTIME_DIR"));  // Qt's notice about it stays out of the terminal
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
  // Printed in the program's formats: Polish ones where the system has only C.
  localization::UsePolishFormats();
  // Every row as the table prints it; the settings under the page's captions, not control names.
  for (const QString& line : ResultsTable(run).split(u'\n', Qt::SkipEmptyParts)) {
    if (line.startsWith(QStringLiteral("Ustawienia"))) continue;
    EXPECT_TRUE(out.contains(line)) << line.toStdString() << "\nprinted:\n" << out.toStdString();
  }
  EXPECT_TRUE(out.contains(QStringLiteral("Tempo zadania: szybkie"))) << out.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("KormelandistavurCBSzybkosc"))) << out.toStdString();
  QLocale::setDefault(QLocale::system());
  EXPECT_EQ(run.HostParam1, users[0].id);
  EXPECT_EQ(run.HostParam2, 1);
  EXPECT_GT(run.Total, 0) << out.toStdString();
  EXPECT_EQ(run.Correct + run.Incorrect, run.Total);
  EXPECT_TRUE(run.UsrBreak);  // 20 s is shorter than any training: the player ends it with Esc, and says so
  EXPECT_TRUE(out.contains(QStringLiteral("automat przerwał trening klawiszem Esc"))) << out.toStdString();
  // The module reported one answer per task of its record, through the autoplayer's handler.
  const QString reported = QStringLiteral("Zadania zgłoszone przez ćwiczenie: %1, w tym rozwiązane prawidłowo: %2\n")
                               .arg(run.Total)
                               .arg(run.Correct);
  EXPECT_TRUE(out.contains(reported)) << reported.toStdString() << "\nprinted:\n" << out.toStdString();
  EXPECT_NE(run.Props.indexOf(QStringLiteral("KormelandistavurCBSzybkosc=szybkie; ")), -1) << run.Props.toStdString();
  // The same answers reached the store, as a learner's would.
  ExpectAnswersOfTheMaterial(store, runs[0]);
  for (const char* notice : {"XDG_RUNTIME_DIR", "does not support"}) EXPECT_FALSE(err.contains(QLatin1String(notice))) << notice;
}

// Help, the version and a wrong option in Polish, without a display and in the C locale.
TEST(EndToEnd, CommandLineSpeaksPolishWithoutADisplay) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LANGUAGE"}) {
    env.remove(QString::fromLatin1(name));
  }
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  struct Case {
    QStringList args;
    int code;
    QStringList says;  // on stdout and stderr together
  };
  for (const Case& c : {Case{{QStringLiteral("--help")}, 0,
                             {QStringLiteral("Sposób użycia:"), QStringLiteral("Opcje:"), QStringLiteral("Wyświetla tę pomoc."),
                              QStringLiteral("--autoplay"),
                              // whole on its line, to be copied
                              QStringLiteral("postgresql://[użytkownik[:hasło]@][serwer][:port]/baza[?host=folder_gniazda]")}},
                        Case{{QStringLiteral("--version")}, 0, {QStringLiteral("trening 1.0")}},
                        Case{{QStringLiteral("--nie-ma-takiej")}, 2, {QStringLiteral("Nieznana opcja")}},
                        // A wrong value is refused before anything starts, never read as some number.
                        Case{{QStringLiteral("--autoplay"), QStringLiteral("--seconds"), QStringLiteral("abc")}, 2,
                             {QStringLiteral("--seconds: czas treningu podaje się w sekundach"), QStringLiteral("„abc”")}},
                        Case{{QStringLiteral("--seconds"), QStringLiteral("0")}, 2, {QStringLiteral("od 1 do 86400")}},
                        Case{{QStringLiteral("--seconds"), QStringLiteral("99999999999")}, 2, {QStringLiteral("od 1 do 86400")}},
                        Case{{QStringLiteral("--autoplay"), QStringLiteral("--db"), QStringLiteral("postgresql://serwer:port/baza")},
                             2, {QStringLiteral("--db: niepoprawny adres bazy")}},
                        Case{{QStringLiteral("--autoplay"), QStringLiteral("--user"), QString(10000, u'x')}, 2,
                             {QStringLiteral("--user: „") + QString(60, u'x') + QChar(0x2026) + QStringLiteral("”")}},
                        Case{{}, 2, {QStringLiteral("brak ekranu")}}}) {
    QProcess trening;
    trening.setProcessEnvironment(env);
    trening.start(QStringLiteral(KV_BIN_DIR "/trening"), c.args);
    ASSERT_TRUE(trening.waitForFinished(60000));
    const QString all = QString::fromUtf8(trening.readAllStandardOutput() + trening.readAllStandardError());
    EXPECT_EQ(trening.exitCode(), c.code) << c.args.join(u' ').toStdString() << "\n" << all.toStdString();
    for (const QString& piece : c.says) EXPECT_TRUE(all.contains(piece)) << piece.toStdString() << " in:\n" << all.toStdString();
  }

  // A refused name says why, and its escape sequence is not let loose on the terminal.
  testfiles::TempDir dir;
  QProcess trening;
  env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dir.str()));
  trening.setProcessEnvironment(env);
  trening.start(QStringLiteral(KV_BIN_DIR "/trening"),
                {QStringLiteral("--autoplay"), QStringLiteral("--user"), QStringLiteral("Ala\x1b[2J"), QStringLiteral("--db"),
                 QString::fromStdString(dir.file("db.sqlite"))});
  ASSERT_TRUE(trening.waitForFinished(60000));
  const QByteArray err = trening.readAllStandardError();
  EXPECT_EQ(trening.exitCode(), 2);
  EXPECT_TRUE(QString::fromUtf8(err).contains(QStringLiteral("znaków sterujących"))) << err.toStdString();
  EXPECT_FALSE(err.contains('\x1b')) << err.toStdString();
}

}  // namespace
