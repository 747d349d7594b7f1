// The class a teacher keeps, on both back-ends: one learner per folded name (kept by the
// database itself, also against two programs adding at once), the key's migration, adding lists,
// rename, merge, remove and restore, groups, and the teacher's password.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <memory>
#include <set>
#include <vector>

#include "host/ClassCommands.h"
#include "host/ClassQuery.h"
#include "host/HostContext.h"
#include "host/ResultsStore.h"
#include "host/TeacherGate.h"
#include "host/TeacherPassword.h"
#include "platform/Clock.h"
#include "tests/host/BothBackends.h"
#include "tests/host/RawDb.h"
#include "tests/host/ReadOnlyFolder.h"

namespace {

using namespace storetests;

// Each test here runs once per back-end on the fresh database behind `target_`. Most act through a
// ResultsStore, and where the store's own word is not enough they look at the tables with RawDb,
// open a second store on the same target, or start separate processes.
class ClassStore : public Both {
 protected:
  // Returns void because ASSERT_TRUE needs it: a failed open is recorded against the test, but the
  // assertion leaves only this helper.
  void Open(ResultsStore& store) { ASSERT_TRUE(store.Open(target_)) << store.Error().toStdString(); }
  // A database as the previous version left it, with these users (ids from 1) and one run each.
  void MakeVersion3(const QStringList& users) {
    // Must run before any store opens `target_`: the tables are made with a plain CREATE TABLE,
    // which fails if they exist already.
    RawDb raw(target_);
    // PostgreSQL's REAL has only four bytes, too few for a day count with a fine fraction;
    // SQLite's REAL has eight, the same as DOUBLE PRECISION.
    const QString real = Sqlite() ? QStringLiteral("REAL") : QStringLiteral("DOUBLE PRECISION");
    // The old uniqueness lets look-alikes in: PostgreSQL compares the exact text, and SQLite's
    // NOCASE folds only the ASCII letters, so "Łucja" and "łucja" count as two names. There is no
    // name_key column yet; the migration has to fill it.
    raw.Exec(QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE %1,"
                            " created TEXT NOT NULL DEFAULT '')")
                 .arg(Sqlite() ? QStringLiteral("COLLATE NOCASE") : QString()));
    // The column order matters: the INSERT below names no columns, so its 28 values must follow
    // the order in which this text is put together.
    QString runs = QStringLiteral("CREATE TABLE runs (id BIGINT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id),"
                                  " module TEXT NOT NULL, run_number INTEGER NOT NULL");
    for (const char* c : {"start_time", "czas_pracy", "pause_time"}) runs += QStringLiteral(", %1 %2 NOT NULL").arg(c, real);
    // In the INSERT below these eleven take 1, 1, 1, 2, 5, 1, 6, 0, 0, 0, 0, which makes a run of
    // 6 tasks with 5 correct and 1 incorrect.
    for (const char* c : {"host_param1", "host_param2", "level_start", "level_stop", "correct", "incorrect", "total",
                          "time_exp", "pauses", "reserved", "corrections"}) {
      runs += QStringLiteral(", %1 INTEGER NOT NULL").arg(c);
    }
    for (const char* c : {"score", "min_time", "max_time", "avg_time"}) runs += QStringLiteral(", %1 %2 NOT NULL").arg(c, real);
    runs += QStringLiteral(", script TEXT NOT NULL, props TEXT NOT NULL, percent %1 NOT NULL, usr_break INTEGER NOT NULL,"
                           " finished INTEGER NOT NULL DEFAULT 1, token TEXT, UNIQUE (user_id, module, run_number))")
                .arg(real);
    raw.Exec(runs);
    raw.Exec(QStringLiteral("CREATE TABLE settings (user_id INTEGER NOT NULL REFERENCES users(id), module TEXT NOT NULL,"
                            " props TEXT NOT NULL, PRIMARY KEY (user_id, module))"));
    raw.Exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"));
    raw.Exec(QStringLiteral("INSERT INTO schema_version VALUES (3)"));
    if (Sqlite()) raw.Exec(QStringLiteral("PRAGMA user_version = 3"));
    for (int i = 0; i < users.size(); ++i) {
      // The name goes between the quotes unescaped, so the names passed in must hold no
      // apostrophe.
      raw.Exec(QStringLiteral("INSERT INTO users (id, name) VALUES (%1, '%2')").arg(i + 1).arg(users[i]));
      // Both %1 take the same number: run 1 belongs to user 1, run 2 to user 2, so every user ends
      // up with exactly one run.
      raw.Exec(QStringLiteral("INSERT INTO runs VALUES (%1, %1, 'Kormelandistavur', 1, 46000, 0.001, 0, 1, 1,"
                              " 1, 2, 5, 1, 6, 0, 0, 0, 0, 50, 1, 5, 2.5, '', '', 100, 0, 1, NULL)")
                   .arg(i + 1));
    }
  }
  // A completed run of the user started at that day count.
  void Train(ResultsStore& store, int userId, double start, const QString& props = QStringLiteral("p; ")) {
    // Goes the way of a real training: a start is reserved first, then the run is stored under its
    // token. The props also become the learner's settings for the module, which the merge test
    // relies on.
    const auto reserved = store.ReserveRun(userId, kModule);
    ASSERT_TRUE(reserved) << store.Error().toStdString();
    RunRecord r = Sample(1);
    r.StartTime = start;
    r.Props = props;
    ASSERT_TRUE(store.StoreRun(userId, kModule, reserved->token, r)) << store.Error().toStdString();
  }
};

// The back-end's name becomes the last part of the test's name; GoogleTest accepts only letters,
// digits and underscores there, so Name() has to keep to them.
INSTANTIATE_TEST_SUITE_P(Backends, ClassStore, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return Name(info.param); });

TEST_P(ClassStore, TheMigrationKeepsLookAlikesApartAndReportsThem) {
  // Users 1 and 3 fold to the same key and user 2 to another, so one pair is expected, with the
  // lower id as its first.
  MakeVersion3({QStringLiteral("Łucja Żółć"), QStringLiteral("Olek"), QStringLiteral("łucja żółć")});
  ResultsStore store;
  // Opening is what migrates, so the old tables have to be in place by now.
  Open(store);
  // Nobody was joined: three learners, each with their run.
  ASSERT_EQ(store.Users().size(), 3);
  for (const auto& u : store.Users()) EXPECT_EQ(store.Trainings(u.id), 1) << u.name.toStdString();
  const auto pairs = store.LookAlikes();
  ASSERT_EQ(pairs.size(), 1);
  EXPECT_EQ(pairs[0].first.name, QStringLiteral("Łucja Żółć"));
  EXPECT_EQ(pairs[0].later.name, QStringLiteral("łucja żółć"));
  // Each is reached by its own name; a third spelling picks the first, and none is added.
  EXPECT_EQ(store.UserNamed(QStringLiteral("łucja żółć"))->id, 3);
  EXPECT_EQ(store.UserNamed(QStringLiteral("ŁUCJA ŻÓŁĆ"))->id, 1);
  EXPECT_EQ(store.Users().size(), 3);
  // Merged, the pair is gone from the report.
  ASSERT_TRUE(store.MergeUsers(3, 1)) << store.Error().toStdString();
  EXPECT_TRUE(store.LookAlikes().isEmpty());
}

TEST_P(ClassStore, TheDatabaseItselfRefusesAFoldedTwin) {
  {
    // The store lives only in this block, so no program has the database open when the raw insert
    // is tried.
    ResultsStore store;
    Open(store);
    ASSERT_TRUE(store.UserNamed(QStringLiteral("Łucja Żółć")));
  }
  RawDb raw(target_);
  // The key is the name in small letters, the Polish ones included, which is more than NOCASE
  // would fold.
  EXPECT_EQ(raw.Value(QStringLiteral("SELECT name_key FROM users")).toString(), QStringLiteral("łucja żółć"));
  // Past the program: the key's index alone stands in the way.
  EXPECT_FALSE(raw.Try(QStringLiteral("INSERT INTO users (name, name_key) VALUES ('łucja żółć', 'łucja żółć')")));
  EXPECT_EQ(raw.Value(QStringLiteral("SELECT COUNT(*) FROM users")).toInt(), 1);
}

TEST_P(ClassStore, TwoProgramsAddingLookAlikesAtOnceGetOneLearner) {
  {
    // Opened once beforehand so that the tables exist: the two workers then compete over the names
    // and not over creating the schema.
    ResultsStore store;
    Open(store);
  }
  // The worker's arguments are its task, the database and then the names. Both lists hold the same
  // 40 learners in the same order, differing only in the case of letters.
  QStringList upper{QStringLiteral("users"), target_};
  QStringList lower{QStringLiteral("users"), target_};
  for (int i = 1; i <= 40; ++i) {
    upper << QStringLiteral("Łucja Żółć %1").arg(i);
    lower << QStringLiteral("łucja żółć %1").arg(i);
  }
  // RunWorkers starts both processes before it waits for either, so their inserts can overlap.
  const auto results = RunWorkers({upper, lower});
  ASSERT_EQ(results[0].first, 0) << results[0].second.toStdString();
  ASSERT_EQ(results[1].first, 0) << results[1].second.toStdString();
  // Whichever program came first, both got the same learner for each name.
  EXPECT_EQ(results[0].second, results[1].second);
  ResultsStore store;
  Open(store);
  // 80 names were sent in, but each pair folds to one key, so 40 learners remain.
  EXPECT_EQ(store.Users().size(), 40);
}

TEST_P(ClassStore, AddsAListAndRefusesEachBadNameWithItsReason) {
  ResultsStore store;
  Open(store);
  // Added outside the lists and without a group: "ZOSIA" in the first file is then refused because
  // of the database, not because of a line above it, and the group check at the end has someone to
  // leave out.
  ASSERT_TRUE(store.UserNamed(QStringLiteral("Zosia")));
  struct Case {
    const char* file;
    const char* text;
    // What AddUsers returns: 0 when every name went in, 1 when some were refused and the rest
    // added, 2 when nothing was taken from the file.
    int status;
    QStringList added;
    QStringList refusedReasons;  // a part of each refusal's reason, in order
  };
  // One character over the limit of 60.
  const QString tooLong(61, u'a');
  // In lista.txt the blank line is skipped and Bartek loses his spaces and the carriage return;
  // "łucja żółć" repeats a line above and "ZOSIA" meets the stored Zosia, so three go in and two
  // are refused. The other files cover columns split by tab, semicolon or comma, separators inside
  // quotes, a doubled quote standing for one, and a control character in a name.
  const std::vector<Case> cases = {
      {"lista.txt", "Ala\n\n  Bartek  \r\nŁucja Żółć\nłucja żółć\nZOSIA\n", 1,
       {QStringLiteral("Ala"), QStringLiteral("Bartek"), QStringLiteral("Łucja Żółć")},
       {QStringLiteral("wyżej na liście"), QStringLiteral("„Zosia”")}},
      {"znaki.txt", "Cezary\x1b[31m\nDorota\t5a\n\"Hanna, H.\";5a\n", 1,
       {QStringLiteral("Dorota"), QStringLiteral("Hanna, H.")}, {QStringLiteral("sterujących")}},
      {"klasa.csv", "\"Kowalska, Ewa\";5a\nFranek,5a\n\"Gra\"\"żyna\",5a\n", 0,
       {QStringLiteral("Franek"), QStringLiteral("Gra\"żyna"), QStringLiteral("Kowalska, Ewa")}, {}},
      {"pusta.txt", "\n  \n", 2, {}, {}},
  };
  testfiles::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = QString::fromStdString(dir.file(c.file));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.text);
    // Closed before AddUsers opens the same path, so that the text is written out and not still in
    // the buffer.
    f.close();
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    EXPECT_EQ(classcommands::AddUsers(store, path, QStringLiteral("5a"), out, err), c.status) << errText.toStdString();
    // FindUser only looks and adds nobody, unlike UserNamed, so a hit proves that the list brought
    // the name in.
    for (const QString& name : c.added) EXPECT_TRUE(store.FindUser(name)) << name.toStdString();
    for (const QString& why : c.refusedReasons) EXPECT_TRUE(outText.contains(why)) << outText.toStdString();
    // A refused name never reaches the terminal with its controls.
    EXPECT_FALSE(outText.contains(QChar(0x1b)));
  }
  // A name too long, and a file that is not UTF-8.
  QStringList names{tooLong};
  const auto added = store.AddUsers(names, QString());
  ASSERT_EQ(added.refused.size(), 1);
  EXPECT_TRUE(added.refused[0].second.contains(QStringLiteral("60 znaków")));
  const QString latin2 = QString::fromStdString(dir.file("latin2.txt"));
  QFile f(latin2);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Byte A3 is "Ł" in ISO 8859-2, but in UTF-8 it can only continue a character, never begin one,
  // so the file cannot be read as UTF-8.
  f.write("\xa3ucja\n");
  f.close();
  QString outText, errText;
  QTextStream out(&outText), err(&errText);
  EXPECT_EQ(classcommands::AddUsers(store, latin2, QString(), out, err), 2);
  EXPECT_TRUE(errText.contains(QStringLiteral("UTF-8")));
  // A group's name keeps to the rules of names.
  errText.clear();
  // The file itself is one that was accepted above, so the tab in the group's name is the only new
  // reason for status 2.
  EXPECT_EQ(classcommands::AddUsers(store, QString::fromStdString(dir.file("lista.txt")), QStringLiteral("5\ta"), out, err), 2);
  EXPECT_TRUE(errText.contains(QStringLiteral("Nazwa grupy"))) << errText.toStdString();
  // The group holds the list's learners; the one added before stays in none.
  EXPECT_EQ(store.Learners(QStringLiteral("5a")).size(), 8);
  EXPECT_EQ(store.Groups(), QStringList{QStringLiteral("5a")});
  EXPECT_TRUE(store.FindUser(QStringLiteral("Zosia"))->group.isEmpty());
}

TEST_P(ClassStore, TheCommandLineAddsAndSaysHowItWent) {
  testfiles::TempDir dir;
  const QString path = QString::fromStdString(dir.file("uczniowie.txt"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The second line folds to the first, so one name is added and one refused, which gives exit
  // code 1.
  f.write("Ala\nala\n");
  f.close();
  QProcess trening;
  // Runs the built program itself, so that the reading of its arguments, its exit code and its
  // printed text are tested together; `--db` points it at this test's database.
  trening.start(QStringLiteral(KV_BIN_DIR "/trening"),
                {QStringLiteral("--add-users"), path, QStringLiteral("--group"), QStringLiteral("5a"), QStringLiteral("--db"),
                 target_});
  ASSERT_TRUE(trening.waitForFinished(60000));
  const QString out = QString::fromUtf8(trening.readAllStandardOutput());
  EXPECT_EQ(trening.exitCode(), 1) << out.toStdString() << trening.readAllStandardError().toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Dodano do grupy 5a (1):\n  Ala\n"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("„ala”: to samo imię jest już wyżej na liście"))) << out.toStdString();
}

TEST_P(ClassStore, RenameRefusesANameTakenByAnother) {
  ResultsStore store;
  Open(store);
  const int ala = store.UserNamed(QStringLiteral("Ala"))->id;
  const int ola = store.UserNamed(QStringLiteral("Ola"))->id;
  // "ALA" folds to the key Ala holds, so Ola cannot have it; the error quotes the holder's name as
  // stored, not as typed.
  EXPECT_FALSE(store.RenameUser(ola, QStringLiteral("ALA")));
  EXPECT_TRUE(store.Error().contains(QStringLiteral("„Ala”"))) << store.Error().toStdString();
  EXPECT_FALSE(store.RenameUser(ola, QStringLiteral(" ")));
  // The same new name is fine for Ala herself: the key stays her own and only the spelling
  // changes.
  ASSERT_TRUE(store.RenameUser(ala, QStringLiteral("ALA"))) << store.Error().toStdString();
  ASSERT_TRUE(store.RenameUser(ola, QStringLiteral("Aleksandra"))) << store.Error().toStdString();
  EXPECT_EQ(store.FindUser(QStringLiteral("aleksandra"))->id, ola);
  EXPECT_EQ(store.FindUser(QStringLiteral("Ala"))->name, QStringLiteral("ALA"));
  // After a rename the old name is free and finds nobody, whereas after a merge it still leads to
  // the learner merged into.
  EXPECT_FALSE(store.FindUser(QStringLiteral("Ola")));
}

TEST_P(ClassStore, AMergeRenumbersByDateAndKeepsTheTargetsSettings) {
  ResultsStore store;
  Open(store);
  const int from = store.UserNamed(QStringLiteral("Zosia K."))->id;
  const int into = store.UserNamed(QStringLiteral("Zosia"))->id;
  // The run of 46001 is stored before the one of 46000.5, so numbering by order of storing would
  // give a different result from numbering by date. Expected after the merge: 46000.5, 46001,
  // 46002, 46003 as runs 1 to 4.
  Train(store, into, 46001, QStringLiteral("target; "));
  Train(store, from, 46000.5, QStringLiteral("from; "));
  Train(store, from, 46002);
  Train(store, into, 46003, QStringLiteral("target last; "));
  ASSERT_TRUE(store.SaveSettings(into, QStringLiteral("Inne"), QStringLiteral("inne; ")));
  ASSERT_TRUE(store.MergeUsers(from, into)) << store.Error().toStdString();
  const auto runs = store.Runs(into, kModule);
  ASSERT_EQ(runs.size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(runs[i].runNumber, i + 1);
  EXPECT_EQ(runs[0].record.StartTime, 46000.5);
  EXPECT_EQ(runs[3].record.StartTime, 46003);
  // The source's last run left "p; " as its settings; the target's own must win.
  EXPECT_EQ(store.Settings(into, kModule), QStringLiteral("target last; "));
  EXPECT_EQ(store.Trainings(from), 0);
  // Gone from the lists; the old name goes on as the target.
  EXPECT_EQ(store.Users().size(), 1);
  EXPECT_EQ(store.UserNamed(QStringLiteral("Zosia K."))->id, into);
  // A learner already merged away cannot be merged a second time.
  EXPECT_FALSE(store.MergeUsers(from, into));
}

TEST_P(ClassStore, AMergeAndARemovalWhileTwoProgramsTrainLoseNoRun) {
  ResultsStore store;
  Open(store);
  const int from = store.UserNamed(QStringLiteral("Zosia K."))->id;
  const int into = store.UserNamed(QStringLiteral("Zosia"))->id;
  // Five runs of its own give the target numbers that the source's runs would collide with if they
  // were moved without renumbering.
  for (int i = 0; i < 5; ++i) Train(store, into, 46000 + i);
  // Both learners train on other computers while the teacher merges and then removes.
  std::vector<std::unique_ptr<QProcess>> workers;
  for (const QString& name : {QStringLiteral("Zosia K."), QStringLiteral("Zosia")}) {
    workers.push_back(std::make_unique<QProcess>());
    // Each worker trains 40 runs under its learner's name. The loop below then waits until the
    // source has at least 3 runs, or its worker has ended, before the merge is made.
    workers.back()->start(QStringLiteral(KV_STORE_WORKER), {QStringLiteral("merged"), target_, name, QStringLiteral("40")});
    ASSERT_TRUE(workers.back()->waitForStarted());
  }
  while (store.Trainings(from) < 3 && workers[0]->state() != QProcess::NotRunning) workers[0]->waitForReadyRead(50);
  ASSERT_TRUE(store.MergeUsers(from, into)) << store.Error().toStdString();
  // Removing the target must not stop its worker: the runs still to come are stored under the
  // removed learner.
  ASSERT_TRUE(store.SetRemoved(into, true)) << store.Error().toStdString();
  for (auto& w : workers) {
    ASSERT_TRUE(w->waitForFinished(120000));
    EXPECT_EQ(w->exitCode(), 0) << w->readAllStandardError().toStdString() << w->readAllStandardOutput().toStdString();
  }
  const auto runs = store.Runs(into, kModule);
  // 5 runs from before and 40 from each worker make 85, whether a run was stored before the merge
  // or after it.
  EXPECT_EQ(runs.size(), 85);
  std::set<int> numbers;
  // A set drops repeats, so equal sizes mean that no two runs share a number.
  for (const auto& r : runs) numbers.insert(r.runNumber);
  EXPECT_EQ(numbers.size(), runs.size());
  // Runs the first worker stored after the merge went to the target too; none stayed under the old
  // id.
  EXPECT_EQ(store.Trainings(from), 0);
  ASSERT_EQ(store.Removed().size(), 1);
  EXPECT_EQ(store.Removed()[0].id, into);
}

TEST_P(ClassStore, ARemovedLearnerKeepsTheRunsUntilDeletedForGood) {
  ResultsStore store;
  Open(store);
  const int ala = store.UserNamed(QStringLiteral("Ala"))->id;
  ASSERT_TRUE(store.UserNamed(QStringLiteral("Olek")));
  Train(store, ala, 46000);
  // Deleting takes two steps: a learner still in the class is refused and has to be removed first.
  EXPECT_FALSE(store.DeleteForGood(ala));
  ASSERT_TRUE(store.SetRemoved(ala, true));
  EXPECT_EQ(store.Users().size(), 1);
  ASSERT_EQ(store.Removed().size(), 1);
  EXPECT_EQ(store.Trainings(ala), 1);
  QString error;
  // The one row is Olek's, who is listed though he has no run; Ala is left out though she has one.
  // The `false` keeps Qt from opening the connection itself: the store's own is used as it stands.
  EXPECT_EQ(classquery::Rows(QSqlDatabase::database(store.ConnectionName(), false), {kModule, {}, {}, {}}, &error).size(), 1);
  // Typed again at "Kto ćwiczy?", the name is not taken as new.
  HostContext context;
  ASSERT_TRUE(context.OpenStore(target_));
  QString why;
  EXPECT_FALSE(context.SetUser(QStringLiteral("ala"), &why));
  EXPECT_TRUE(why.contains(QStringLiteral("Usunięci"))) << why.toStdString();
  ASSERT_TRUE(store.SetRemoved(ala, false));
  EXPECT_EQ(store.Users().size(), 2);
  // Restored just above, she has to be removed again before DeleteForGood will accept her.
  ASSERT_TRUE(store.SetRemoved(ala, true));
  ASSERT_TRUE(store.DeleteForGood(ala)) << store.Error().toStdString();
  EXPECT_TRUE(store.Removed().isEmpty());
  EXPECT_EQ(store.Trainings(ala), 0);
  EXPECT_FALSE(store.FindUser(QStringLiteral("Ala")));
}

TEST_P(ClassStore, GroupsFilterTheClass) {
  ResultsStore store;
  Open(store);
  store.AddUsers({QStringLiteral("Ala"), QStringLiteral("Bartek")}, QStringLiteral("5a"));
  store.AddUsers({QStringLiteral("Celina")}, QStringLiteral("5b"));
  const auto bartek = store.FindUser(QStringLiteral("Bartek"));
  ASSERT_TRUE(store.SetGroup(bartek->id, QStringLiteral("5b")));
  // 5a is still listed because Ala remains in it after Bartek has moved.
  EXPECT_EQ(store.Groups(), (QStringList{QStringLiteral("5a"), QStringLiteral("5b")}));
  QString error;
  const auto rows = classquery::Rows(QSqlDatabase::database(store.ConnectionName(), false),
                                     {kModule, {}, {}, QStringLiteral("5b")}, &error);
  // Neither Bartek nor Celina has a run, yet both get a row: the filter goes by group, not by
  // training.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].name, QStringLiteral("Bartek"));
  // An empty group name takes the learner out of the group, which leaves Celina alone in 5b.
  ASSERT_TRUE(store.SetGroup(bartek->id, QString()));
  EXPECT_EQ(store.Learners(QStringLiteral("5b")).size(), 1);
}

TEST_P(ClassStore, TheTeachersPasswordIsKeptAsASaltedHashAndResetOnTheTerminal) {
  ResultsStore store;
  Open(store);
  // TeacherPassword() returns an optional, and an empty optional would not equal QString(): with
  // no password set, the reading succeeds and gives an empty text.
  EXPECT_EQ(store.TeacherPassword(), QString());
  const QString hash = teacherpassword::Hash(QStringLiteral("tajne hasło"));
  ASSERT_TRUE(store.SetTeacherPassword(hash));
  RawDb raw(target_);
  const QString kept = raw.Value(QStringLiteral("SELECT password_hash FROM teacher")).toString();
  EXPECT_FALSE(kept.contains(QStringLiteral("tajne")));
  EXPECT_TRUE(kept.startsWith(QStringLiteral("pbkdf2-sha256$200000$")));
  EXPECT_TRUE(teacherpassword::Matches(QStringLiteral("tajne hasło"), *store.TeacherPassword()));
  // One letter differs, "l" for "ł": a password is compared exactly, without the folding that
  // names get.
  EXPECT_FALSE(teacherpassword::Matches(QStringLiteral("tajne haslo"), *store.TeacherPassword()));
  // Another program on the same database finds it.
  ResultsStore other;
  Open(other);
  EXPECT_EQ(other.TeacherPassword(), hash);

  // "nie" has to come first: it must leave the password in place, and "tak" then removes it.
  for (const auto& [answer, status, left] : {std::tuple{"nie\n", 1, true}, std::tuple{"tak\n", 0, false}}) {
    QString input = QString::fromUtf8(answer), outText, errText;
    QTextStream in(&input), out(&outText), err(&errText);
    EXPECT_EQ(classcommands::ResetTeacherPassword(other, in, out, err), status) << errText.toStdString();
    // The reset went through `other` and is checked through `store`, so the password has to be
    // read from the database and not remembered from earlier.
    EXPECT_EQ(!store.TeacherPassword()->isEmpty(), left) << answer;
  }
}

TEST_P(ClassStore, ADatabaseOnlyReadKeepsThePasswordAndTheClassAsTheyAre) {
  {
    // Everything is written and the store closed before the database is made read-only; this also
    // creates the tables that the GRANT below applies to.
    ResultsStore store;
    Open(store);
    ASSERT_TRUE(store.SetTeacherPassword(teacherpassword::Hash(QStringLiteral("sowa"))));
    ASSERT_TRUE(store.UserNamed(QStringLiteral("Ala")));
  }
  // Declared outside the branch so that the object lives through all the checks that follow.
  std::unique_ptr<ReadOnlyFolder> readOnly;
  QString target = target_;
  if (Sqlite()) {
    readOnly = std::make_unique<ReadOnlyFolder>(dir_.path().string());
    if (!readOnly->made()) GTEST_SKIP() << readOnly->reason();
  } else {
    // PostgreSQL roles belong to the whole server, which the tests share, so the database's name
    // is added to keep each role's name distinct.
    const QString role = QStringLiteral("czytelnik_") + database_;
    // ON ALL TABLES covers only the tables that exist at that moment. The role may log in and
    // read, and is granted no writing.
    ASSERT_TRUE(PgServer::Shared().Exec(database_, {QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'czyta'").arg(role),
                                                    QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role)}));
    target = PgServer::Shared().Uri(database_, role, QStringLiteral("czyta"));
  }
  ResultsStore store;
  // Opening must succeed even without the right to write; IsWritable() tells the two cases apart.
  ASSERT_TRUE(store.Open(target)) << store.Error().toStdString();
  ASSERT_FALSE(store.IsWritable());
  // It is still asked for; it cannot be changed or removed here.
  EXPECT_TRUE(teacherpassword::Matches(QStringLiteral("sowa"), store.TeacherPassword().value_or(QString())));
  EXPECT_FALSE(store.SetTeacherPassword(QString()));
  EXPECT_EQ(store.Fault(), StoreFault::ReadOnly) << store.Error().toStdString();
  QString input = QStringLiteral("tak\n"), outText, errText;
  QTextStream in(&input), out(&outText), err(&errText);
  // The answer is "tak", yet the status is 2, not the 1 of a teacher who said no: the reset was
  // wanted but could not be done.
  EXPECT_EQ(classcommands::ResetTeacherPassword(store, in, out, err), 2);
  EXPECT_FALSE(errText.isEmpty());
  EXPECT_TRUE(store.AddUsers({QStringLiteral("Bartek")}, QString()).added.isEmpty());
  EXPECT_FALSE(store.SetRemoved(store.FindUser(QStringLiteral("Ala"))->id, true));
  EXPECT_EQ(store.Users().size(), 1);
  EXPECT_FALSE(store.TeacherPassword()->isEmpty());
}

TEST(TeacherGate, ThreeWrongTriesWaitThirtySeconds) {
  // The gate counts its wait on the platform's clock, so the test sets and advances that clock
  // instead of sleeping.
  platform::SetNowForTesting(46000.5);
  const QString kept = teacherpassword::Hash(QStringLiteral("dobre"));
  TeacherGate gate;
  // The third wrong try is still answered Wrong; the waiting applies from the next one.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gate.Try(QStringLiteral("złe"), kept), TeacherGate::Answer::Wrong);
  EXPECT_EQ(gate.SecondsToWait(), 30);
  // The right one waits too.
  EXPECT_EQ(gate.Try(QStringLiteral("dobre"), kept), TeacherGate::Answer::Waiting);
  // 29 of the 30 seconds leave 1; with the last one gone the right password opens at once.
  platform::AdvanceSeconds(29);
  EXPECT_EQ(gate.SecondsToWait(), 1);
  platform::AdvanceSeconds(1);
  EXPECT_EQ(gate.Try(QStringLiteral("dobre"), kept), TeacherGate::Answer::Open);
  EXPECT_TRUE(gate.Opened());
  gate.Forget();
  EXPECT_FALSE(gate.Opened());
  // A kept text that is not a hash of ours, or a weaker one, lets nobody in.
  for (const QString& bad : {QString(), QStringLiteral("dobre"), QStringLiteral("pbkdf2-sha256$1000$c2Fs$aGFzaA==")}) {
    // Among them are the password itself as plain text, which must not match itself, and a text in
    // the right form but with 1000 rounds where Hash() writes 200000.
    EXPECT_EQ(gate.Try(QStringLiteral("dobre"), bad), TeacherGate::Answer::Wrong) << bad.toStdString();
  }
  // The clock is shared by the whole process; without this, later tests would go on with the time
  // set here.
  platform::ResetClock();
}

}  // namespace
