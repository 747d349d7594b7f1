// The results database on real SQLite files: migration of an old file, refused files and a run
// that fails half-way. What both back-ends share is in StoreBackendsTest.
#include <gtest/gtest.h>

#include <QSqlDatabase>

#include "host/ResultsStore.h"
#include "tests/common/TestFiles.h"
#include "tests/host/DamagedFile.h"
#include "tests/host/SqlFile.h"

namespace {

// Drives ResultsStore over real SQLite files, which a separate SqlFile connection builds, alters
// or reads back. A version 1 file must open with its runs kept and its settings filled in;
// unusable files must be refused, by Open or by CheckIntegrity, with their bytes unchanged; and a
// run whose settings cannot be written must leave nothing behind. The record made here feeds the
// write attempts of the last two tests. Its Total is Correct plus Incorrect, so SampleRun(5) has
// 8, and its durations are fractions of a day: 61.0 / 86400.0 is 61 seconds.
RunRecord SampleRun(int correct, const QString& props = QStringLiteral("KormelandistavurCkPoziom=1; ")) {
  RunRecord r;
  r.StartTime = 46014.25;
  r.CzasPracy = 61.0 / 86400.0;
  r.PauseTime = 2.0 / 86400.0;
  r.HostParam1 = 1;
  r.HostParam2 = 1;
  r.LevelStart = 1;
  r.LevelStop = 2;
  r.Correct = correct;
  r.Incorrect = 3;
  r.Total = correct + 3;
  r.TimeExp = 1;
  r.Pauses = 2;
  r.Corrections = 1;
  r.Score = 66.25f;
  r.MinTime = 2;
  r.MaxTime = 11;
  r.AvgTime = 4.75f;
  r.Props = props;
  r.Percent = 100;
  r.UsrBreak = true;
  return r;
}

TEST(ResultsStore, MigratesAFileOfTheFirstVersion) {
  testfiles::TempDir dir;
  const std::string path = dir.file("v1.sqlite");
  {
    // The file exactly as the first release wrote it.
    SqlFile v1(path);
    // The tables are spelled out in SQL and not made by the store, so a change to the current
    // schema cannot alter what this old file looks like.
    v1.Exec(QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                           " created TEXT NOT NULL DEFAULT (datetime('now')))"));
    // This version has no settings table. Each run carries its own props, and the settings checked
    // below have to be drawn from them.
    v1.Exec(QStringLiteral(
        "CREATE TABLE runs (id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id),"
        " module TEXT NOT NULL, run_number INTEGER NOT NULL, start_time REAL NOT NULL, czas_pracy REAL NOT NULL,"
        " pause_time REAL NOT NULL, host_param1 INTEGER NOT NULL, host_param2 INTEGER NOT NULL,"
        " level_start INTEGER NOT NULL, level_stop INTEGER NOT NULL, correct INTEGER NOT NULL,"
        " incorrect INTEGER NOT NULL, total INTEGER NOT NULL, time_exp INTEGER NOT NULL, pauses INTEGER NOT NULL,"
        " reserved INTEGER NOT NULL, corrections INTEGER NOT NULL, score REAL NOT NULL, min_time REAL NOT NULL,"
        " max_time REAL NOT NULL, avg_time REAL NOT NULL, script TEXT NOT NULL, props TEXT NOT NULL,"
        " percent REAL NOT NULL, usr_break INTEGER NOT NULL, UNIQUE (user_id, module, run_number))"));
    v1.Exec(QStringLiteral("INSERT INTO users (id, name) VALUES (1, 'Ala'), (2, 'Olek')"));
    struct Row {
      int user, number;
      const char* props;
    };
    // The rows tell a wrong choice apart: user 1 has two different props, so the first run will
    // not do, and the last row of the table belongs to user 2, so the newest run overall will not
    // do for user 1.
    for (const Row& row : {Row{1, 1, "a=1; "}, Row{1, 2, "a=2; "}, Row{2, 1, "b=1; "}}) {
      // No columns are named, so the values must keep the order of CREATE TABLE above. The NULL
      // lets SQLite assign the id.
      v1.Exec(QStringLiteral("INSERT INTO runs VALUES (NULL, %1, 'Kormelandistavur', %2, 46000, 0.001, 0, 1, 1,"
                             " 1, 2, 5, 1, 6, 0, 0, 0, 0, 50, 1, 5, 2.5, '', '%3', 100, 0)")
                  .arg(row.user)
                  .arg(row.number)
                  .arg(QString::fromLatin1(row.props)));
    }
    // A new SQLite file has user_version 0; this marks the file as version 1.
    v1.Exec(QStringLiteral("PRAGMA user_version = 1"));
  }
  // The block above has ended, so the connection that wrote the file is gone before the store
  // opens it.
  ResultsStore store;
  ASSERT_TRUE(store.Open(QString::fromStdString(path))) << store.Error().toStdString();
  EXPECT_EQ(store.Runs(1, QStringLiteral("Kormelandistavur")).size(), 2);
  // Each user's settings come from that user's last run.
  EXPECT_EQ(store.Settings(1, QStringLiteral("Kormelandistavur")), QStringLiteral("a=2; "));
  EXPECT_EQ(store.Settings(2, QStringLiteral("Kormelandistavur")), QStringLiteral("b=1; "));
  // User 1 has runs 1 and 2, so the next is 3.
  EXPECT_EQ(store.NextRunNumber(1, QStringLiteral("Kormelandistavur")), 3);
  store.Close();
  EXPECT_EQ(SqlFile(path).Value(QStringLiteral("PRAGMA user_version")).toInt(), ResultsStore::kSchemaVersion);
}

TEST(ResultsStore, RefusesFilesItCannotUseAndLeavesThemAsTheyWere) {
  testfiles::TempDir dir;
  const std::string good = dir.file("good.sqlite");
  const std::string goodBytes = damagedfile::Sound(good);
  // More than 16384 bytes, four pages of 4096, so that there are pages inside the file to damage.
  ASSERT_GT(goodBytes.size(), 4u * 4096u);

  // Refused when opened, or (pages damaged inside, which only a pass over the whole file sees)
  // by the check that runs in the background; either way never written.
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
    // Also the result expected of Open(): true means that the file opens and the damage comes out
    // later.
    bool foundByCheck = false;
  };
  const std::string damaged = damagedfile::PagesOverwritten(goodBytes);
  std::vector<Case> cases = {
      {"garbage", std::string(5000, 'z'), "uszkodzony"},
      // SQLite reads the missing byte as a zero, and its own checks pass.
      {"one_byte_short", goodBytes.substr(0, goodBytes.size() - 1), "długość pliku"},
      {"damaged_pages", damaged, "uszkodzony", true},
  };
  {
    const std::string newer = dir.file("newer.sqlite");
    // The temporary SqlFile is destroyed at the end of this statement, so its connection is closed
    // before the bytes are read.
    SqlFile(newer).Exec(QStringLiteral("PRAGMA user_version = 99"));
    cases.push_back({"newer", testfiles::ReadBytes(newer), "nowszą wersję"});
    const std::string foreign = dir.file("foreign.sqlite");
    SqlFile(foreign).Exec(QStringLiteral("CREATE TABLE notes (t TEXT)"));
    cases.push_back({"foreign", testfiles::ReadBytes(foreign), "nie jest baza programu"});
    const std::string dropped = dir.file("dropped.sqlite");
    testfiles::WriteBytes(dropped, goodBytes);
    // The file keeps its version number and its other tables, so the store must look for each
    // table it needs and name the one that is gone.
    SqlFile(dropped).Exec(QStringLiteral("DROP TABLE settings"));
    cases.push_back({"settings_dropped", testfiles::ReadBytes(dropped), "brakuje tabel: settings"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a file of its own, whose path the error message must contain.
    const std::string path = dir.file(std::string(c.name) + ".db");
    testfiles::WriteBytes(path, c.bytes);
    ResultsStore store;
    EXPECT_EQ(store.Open(QString::fromStdString(path)), c.foundByCheck) << store.Error().toStdString();
    if (c.foundByCheck) {
      // After this result the store stays open but refuses to write. UserNamed() fails as well,
      // because a name not yet known would have to be added.
      EXPECT_EQ(store.CheckIntegrity(), ResultsStore::Check::Damaged);
      EXPECT_TRUE(store.IsOpen());
      EXPECT_FALSE(store.IsWritable());
      EXPECT_FALSE(store.ReserveRun(1, QStringLiteral("K")));
      EXPECT_FALSE(store.StoreRun(1, QStringLiteral("K"), QStringLiteral("t"), SampleRun(1)));
      EXPECT_FALSE(store.SaveSettings(1, QStringLiteral("K"), QStringLiteral("a=1; ")));
      EXPECT_FALSE(store.UserNamed(QStringLiteral("Nowy")));
      EXPECT_EQ(store.Fault(), StoreFault::Damaged);
    } else {
      EXPECT_FALSE(store.IsOpen());
    }
    EXPECT_NE(store.Error().indexOf(QString::fromStdString(path)), -1) << store.Error().toStdString();
    EXPECT_NE(store.Error().indexOf(QString::fromUtf8(c.reason)), -1) << store.Error().toStdString();
    // Tried in both states: on a store that never opened and on one found damaged.
    EXPECT_FALSE(store.AddRun(1, QStringLiteral("K"), 1, SampleRun(1)));
    // Closed before the comparison, so that anything written on closing would be noticed too.
    store.Close();
    EXPECT_EQ(testfiles::ReadBytes(path), c.bytes);
  }
  // A sound file passes the check and stays writable.
  ResultsStore sound;
  ASSERT_TRUE(sound.Open(QString::fromStdString(good)));
  EXPECT_EQ(sound.CheckIntegrity(), ResultsStore::Check::Sound);
  EXPECT_TRUE(sound.IsWritable());
  sound.Close();

  ResultsStore store;
  // The same store object is used for both attempts, so the second follows a failed Open().
  EXPECT_FALSE(store.Open(QString::fromStdString(dir.str())));  // a folder
  // Missing parent folders are an error; the store does not create them.
  EXPECT_FALSE(store.Open(QString::fromStdString(dir.file("no/such/folder/db.sqlite"))));
}

TEST(ResultsStore, ARunThatFailsHalfWayLeavesNoRecord) {
  testfiles::TempDir dir;
  const std::string path = dir.file("db.sqlite");
  ResultsStore store;
  ASSERT_TRUE(store.Open(QString::fromStdString(path)));
  const auto user = store.UserNamed(QStringLiteral("Ala"));
  // The run goes in, then writing the settings fails.
  SqlFile(path).Exec(QStringLiteral(
      "CREATE TRIGGER no_settings BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'dysk pełny'); END"));
  // RAISE(ABORT) undoes just the statement that hit the trigger, so the run inserted before it
  // would remain unless the store rolls back the whole transaction.
  EXPECT_FALSE(store.AddRun(user->id, QStringLiteral("K"), 1, SampleRun(5)));
  // The trigger's own text has to reach the store's error message.
  EXPECT_NE(store.Error().indexOf(QStringLiteral("dysk pełny")), -1) << store.Error().toStdString();
  EXPECT_TRUE(store.Runs(user->id, QStringLiteral("K")).isEmpty());
  // The failed run uses up no number: the next one is still 1.
  EXPECT_EQ(store.NextRunNumber(user->id, QStringLiteral("K")), 1);
  EXPECT_TRUE(store.Settings(user->id, QStringLiteral("K")).isEmpty());
}

}  // namespace
