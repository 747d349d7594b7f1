// The results store on both back-ends from one set of cases: SQLite files, and a PostgreSQL
// server the tests start themselves. Many real programs at once, and results kept aside when
// the database cannot take them (read-only, locked past the wait, a full disk, a stopped
// server, a refused login), each written at the next start exactly once.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "host/HostContext.h"
#include "host/PendingResults.h"
#include "host/ResultsStore.h"
#include "host/TrainingRun.h"
#include "tests/common/PgServer.h"
#include "tests/common/TestFiles.h"
#include "tests/host/BothBackends.h"
#include "tests/host/RawDb.h"
#include "tests/host/ReadOnlyFolder.h"

namespace {

using namespace storetests;

// The tests share one PostgreSQL server, so stopping it belongs to the end of the whole run and
// not to a fixture: googletest calls TearDown once the tests are done, whichever suite used the
// server last.
class PgEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { PgServer::ShutdownShared(); }
};
// Registered while the program's statics are set up, before the tests are run. googletest takes
// ownership of the environment and deletes it, so nothing here may delete it too; the pointer
// exists to give the registration a variable to initialise.
const auto* const kPgEnvironment = ::testing::AddGlobalTestEnvironment(new PgEnvironment);

// Runs each TEST_P(Both, ...) once per back-end; Name turns the parameter into the last part of
// the test's name, so a failure says which database it happened on.
INSTANTIATE_TEST_SUITE_P(Backends, Both, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return Name(info.param); });

// The socket a stopped server's connection is cut by: libpq's, found in the libpq that Qt's
// driver loaded (the program itself never links libpq); none for a file, nor once closed.
TEST_P(Both, TheServersSocketIsFoundAtRunTimeAndAFileHasNone) {
  ResultsStore store;
  ASSERT_TRUE(store.Open(target_)) << store.Error().toStdString();
  // Read while the store is open, since the descriptor means something only as long as the
  // connection lives; after Close the same call has to give -1 on both back-ends.
  const int socket = store.Socket();
  if (Sqlite()) {
    EXPECT_EQ(socket, -1);
  } else {
    struct stat info {};
    ASSERT_GE(socket, 0);
    // A number of 0 or more could still be some other open descriptor, so the system is asked
    // whether it really is a socket.
    ASSERT_EQ(::fstat(socket, &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
  }
  store.Close();
  EXPECT_EQ(store.Socket(), -1);
}

TEST_P(Both, ANewDatabaseGetsTheSchemaAndKeepsRecordsWhole) {
  ResultsStore store;
  ASSERT_TRUE(store.Open(target_)) << store.Error().toStdString();
  EXPECT_TRUE(store.IsWritable());
  // The name is stored without the blanks around it, while the one inside stays: "  Zosia Żak "
  // comes back as "Zosia Żak".
  const auto user = store.UserNamed(QStringLiteral("  Zosia Żak "));
  ASSERT_TRUE(user);
  EXPECT_EQ(user->name, QStringLiteral("Zosia Żak"));
  const RunRecord run = Sample(9);
  ASSERT_TRUE(store.AddRun(user->id, kModule, 1, run));
  // Closed and opened again through a second store, so that what is compared below was read from
  // the database and not from something the first store still held.
  store.Close();

  ResultsStore again;
  ASSERT_TRUE(again.Open(target_)) << again.Error().toStdString();
  const auto runs = again.Runs(user->id, kModule);
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0].record, run);
  // No call here saves settings by themselves: adding the run also makes its Props the user's
  // current settings for that module.
  EXPECT_EQ(again.Settings(user->id, kModule), run.Props);
  again.Close();
  RawDb raw(target_);
  EXPECT_EQ(raw.Value(QStringLiteral("SELECT version FROM schema_version")).toInt(), ResultsStore::kSchemaVersion);
  // One row, not one per opening: the database has been opened twice by now, and the second
  // opening must find the version and leave it alone.
  EXPECT_EQ(raw.Value(QStringLiteral("SELECT COUNT(*) FROM schema_version")).toInt(), 1);
  // The file's header says it too, so that an older program refuses the file as newer.
  if (Sqlite()) {
    EXPECT_EQ(raw.Value(QStringLiteral("PRAGMA user_version")).toInt(), ResultsStore::kSchemaVersion);
  }
}

TEST_P(Both, QueriesKeepToTheUserAndTheModule) {
  ResultsStore store;
  ASSERT_TRUE(store.Open(target_)) << store.Error().toStdString();
  // Names are outside input: quotes and SQL in them are only text.
  const auto ala = store.UserNamed(QStringLiteral("Ala'); DROP TABLE runs; --"));
  const auto ola = store.UserNamed(QStringLiteral("Ola"));
  ASSERT_TRUE(ala && ola);
  // Names are matched without regard to case, so "OLA" and "oLa" both lead to Ola's id. UserNamed
  // adds a user it does not find, FindUser gives nothing for one; a name of blanks is refused by
  // UserNamed.
  EXPECT_EQ(store.UserNamed(QStringLiteral("OLA"))->id, ola->id);
  EXPECT_EQ(store.FindUser(QStringLiteral("oLa"))->id, ola->id);
  EXPECT_FALSE(store.FindUser(QStringLiteral("Ela")));
  EXPECT_FALSE(store.UserNamed(QStringLiteral("   ")));
  const QString other = QStringLiteral("Inny");
  for (int n = 1; n <= 3; ++n) ASSERT_TRUE(store.AddRun(ala->id, kModule, n, Sample(n))) << store.Error().toStdString();
  ASSERT_TRUE(store.AddRun(ala->id, other, 1, Sample(10)));
  ASSERT_TRUE(store.AddRun(ola->id, kModule, 1, Sample(20)));

  const auto runs = store.Runs(ala->id, kModule);
  ASSERT_EQ(runs.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(runs[i].record.Correct, i + 1);
  // Numbers are counted per user and module. Ala has runs 1 to 3 in kModule, so 4 is next, and her
  // run in the other module does not count; Ola has none in that other module, so she would begin
  // at 1.
  EXPECT_EQ(store.NextRunNumber(ala->id, kModule), 4);
  EXPECT_EQ(store.NextRunNumber(ola->id, other), 1);
  // RunBefore gives the nearest run with a smaller number: before 3 comes run 2, whose Correct is
  // 2. Zero stands for no upper bound and gives the last run, here 3; before run 1 there is
  // nothing, so the result is empty.
  EXPECT_EQ(store.RunBefore(ala->id, kModule, 3)->record.Correct, 2);
  EXPECT_EQ(store.RunBefore(ala->id, kModule, 0)->record.Correct, 3);
  EXPECT_FALSE(store.RunBefore(ala->id, kModule, 1));
  // The same run number twice is refused, not doubled.
  EXPECT_FALSE(store.AddRun(ola->id, kModule, 1, Sample(21)));
  // Two users, though five names were asked for: neither the other spellings of Ola, nor the
  // search for Ela, nor the blank name added anyone. That this table and the runs can still be
  // read shows the SQL in Ala's name was never executed.
  ASSERT_EQ(store.Users().size(), 2);
  EXPECT_EQ(store.Users()[0].name, QStringLiteral("Ala'); DROP TABLE runs; --"));
}

TEST_P(Both, ARunIsNumberedAtItsStartAndStoredOnceByItsToken) {
  ResultsStore store;
  ASSERT_TRUE(store.Open(target_)) << store.Error().toStdString();
  const auto ala = store.UserNamed(QStringLiteral("Ala"));
  ASSERT_TRUE(ala);
  // Both numbers are taken before either result exists, as when two programs train the same user
  // at the same time. The token, not the number, later ties a result to its reservation.
  const auto first = store.ReserveRun(ala->id, kModule);
  const auto second = store.ReserveRun(ala->id, kModule);
  ASSERT_TRUE(first && second) << store.Error().toStdString();
  EXPECT_EQ(first->runNumber, 1);
  EXPECT_EQ(second->runNumber, 2);
  EXPECT_NE(first->token, second->token);
  // Started, not finished: no result yet, but an interrupted training in the history.
  EXPECT_TRUE(store.Runs(ala->id, kModule).isEmpty());
  ASSERT_EQ(store.Interrupted(ala->id, kModule).size(), 2);

  int number = 0;
  // The second run is finished first. It keeps the number given at its start, 2, although run 1 is
  // still open and has no result.
  ASSERT_TRUE(store.StoreRun(ala->id, kModule, second->token, Sample(7), &number)) << store.Error().toStdString();
  EXPECT_EQ(number, 2);
  // A record kept aside after a save that looked failed, but had landed, is not stored again.
  ASSERT_TRUE(store.StoreRun(ala->id, kModule, second->token, Sample(7), &number));
  EXPECT_EQ(number, 2);
  // A run whose start could not be written takes the next number when it is stored.
  ASSERT_TRUE(store.StoreRun(ala->id, kModule, QStringLiteral("bez-startu"), Sample(8), &number));
  EXPECT_EQ(number, 3);
  // Cancelling removes the started run from the interrupted ones but does not free its number for
  // the others: the runs below still begin at 2.
  EXPECT_TRUE(store.CancelRun(first->token));
  EXPECT_TRUE(store.Interrupted(ala->id, kModule).isEmpty());
  const auto runs = store.Runs(ala->id, kModule);
  ASSERT_EQ(runs.size(), 2);
  EXPECT_EQ(runs[0].runNumber, 2);
  EXPECT_EQ(runs[0].record, Sample(7));
  // The settings are those of the run stored last, Sample(8), and not of the repeated save before
  // it.
  EXPECT_EQ(store.Settings(ala->id, kModule), Sample(8).Props);
}

TEST_P(Both, AKeptRecordThatHadLandedIsNotStoredAgain) {
  ResultsStore store;
  ASSERT_TRUE(store.Open(target_)) << store.Error().toStdString();
  const auto ala = store.UserNamed(QStringLiteral("Ala"));
  const auto reserved = store.ReserveRun(ala->id, kModule);
  ASSERT_TRUE(reserved);
  // The save reported a failure, so the record was kept aside; in fact it had landed.
  ASSERT_TRUE(store.StoreRun(ala->id, kModule, reserved->token, Sample(4)));
  PendingResults pending(QString::fromStdString(dir_.file("dane")));
  PendingResults::Entry kept;
  // An entry names its user by text, not by id, since a user may not be in the database yet when a
  // result is kept. The different case checks that replay finds Ala again and does not make a
  // second user.
  kept.user = QStringLiteral("ala");
  kept.module = kModule;
  kept.token = reserved->token;
  kept.runNumber = reserved->runNumber;
  kept.record = Sample(4);
  QString error;
  // The key of the database picks the file the entry goes to. It has to be the key of the store
  // that is replayed into, or the entry would wait in a file that replay does not read.
  ASSERT_TRUE(pending.Add(store.Target().Key(), kept, &error)) << error.toStdString();

  const PendingResults::Replayed replayed = pending.Replay(store);
  // A record the database already holds under its token counts as stored, although nothing is
  // added. That is what lets the entry leave the file; were it counted as a failure, it would be
  // tried again at each start. With no entries left the file itself is deleted.
  EXPECT_EQ(replayed.stored, 1);
  EXPECT_EQ(replayed.left, 0);
  EXPECT_EQ(store.Runs(ala->id, kModule).size(), 1);
  EXPECT_FALSE(QFile::exists(pending.FileFor(store.Target().Key())));
}

// The names a file put aside would get in this second and the next: taken beforehand, so
// that the test sees nothing overwritten whenever the second turns.
std::vector<std::string> TakeAsideNames(const QString& pendingFile, const char* what) {
  std::vector<std::string> taken;
  // The clock is read once, so the two names are one second apart for certain. Reading it inside
  // the loop could skip a second or give the same one twice.
  const QDateTime now = QDateTime::currentDateTime();
  for (int s = 0; s <= 1; ++s) {
    taken.push_back((pendingFile + u'.' + QLatin1String(what) + u'-' +
                     now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss"))).toStdString());
    // The content is a marker: a file that no longer holds it was overwritten by the code under
    // test.
    testfiles::WriteBytes(taken.back(), "zajęte");
  }
  return taken;
}

int FilesWith(const std::filesystem::path& dir, const std::string& part) {
  int n = 0;
  // The comparison adds 1 for a match and 0 otherwise. Only the folder's own entries are looked
  // at, not those of subfolders, and the folder must exist, as the iterator throws if it does not.
  for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().filename().string().find(part) != std::string::npos;
  return n;
}

TEST(PendingResults, ADamagedFileIsPutAsideNotOverwritten) {
  testfiles::TempDir dir;
  PendingResults pending(QString::fromStdString(dir.str()));
  const QString key = QStringLiteral("/szkola/wyniki.sqlite");
  // JSON cut off in the middle, as after a write that was interrupted: the beginning looks right
  // but the whole cannot be parsed.
  testfiles::WriteBytes(pending.FileFor(key).toStdString(), "{\"format\": 1, \"entries\": [{\"kind\": \"run\"");
  const std::vector<std::string> taken = TakeAsideNames(pending.FileFor(key), "uszkodzony");
  PendingResults::Entry entry;
  entry.kind = PendingResults::Entry::Kind::Settings;
  entry.user = QStringLiteral("Ala");
  entry.module = kModule;
  entry.props = QStringLiteral("a=1; ");
  QString error;
  // Adding has to read what the file already holds. Since that fails here, the old file is moved
  // aside first and a new one begun, which is why just the new entry is found below.
  ASSERT_TRUE(pending.Add(key, entry, &error)) << error.toStdString();
  EXPECT_EQ(pending.Entries(key).size(), 1);
  // Under a name of its own: files put aside before keep what they held.
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    if (e.path().string().find(".uszkodzony-") != std::string::npos) {
      // The folder may hold both kinds of file put aside: those made beforehand must still have
      // their marker, and the other must hold the damaged text byte for byte, so nothing is lost.
      // Only the latter is counted, and there must be exactly one.
      const bool before = std::find(taken.begin(), taken.end(), e.path().string()) != taken.end();
      EXPECT_EQ(testfiles::ReadBytes(e.path().string()),
                before ? "zajęte" : "{\"format\": 1, \"entries\": [{\"kind\": \"run\"");
      aside += before ? 0 : 1;
    }
  }
  EXPECT_EQ(aside, 1);
}

TEST(PendingResults, AnEntryThatCouldNotHaveBeenMadeIsPutAsideAloneAndTheRestStored) {
  testfiles::TempDir dir;
  ResultsStore store;
  ASSERT_TRUE(store.Open(QString::fromStdString(dir.file("wyniki.sqlite"))));
  PendingResults pending(QString::fromStdString(dir.file("dane")));
  // The file is written here directly and not through Add, so the folder has to be made by hand.
  std::filesystem::create_directory(dir.file("dane"));
  const QString path = pending.FileFor(store.Target().Key());
  // The third argument lands at the end of the record, after the good values. A field given there
  // appears twice in the JSON, as with "Total": 3 and then "Total": -5, and the test counts on the
  // later one being used.
  auto run = [](const char* user, const char* token, const char* record) {
    return QStringLiteral(R"({"kind": "run", "user": "%1", "module": "Kormelandistavur", "token": "%2",
                             "runNumber": 0, "record": {"StartTime": 46014.25, "Total": 3, "Correct": 2, "Score": 33.3,
                             "LevelStart": 1, "LevelStop": 2, "MinTime": 2, "MaxTime": 9 %3}})")
        .arg(QString::fromUtf8(user), QLatin1String(token), QLatin1String(record));
  };
  // A run of three tasks with these answers (each an object's fields past a sound answer's).
  auto answered = [](const char* token, const QStringList& answers) {
    QStringList objects;
    for (const QString& fields : answers) {
      // The same way of overriding as above: a field added at the end replaces the sound one. The
      // task key is 2^64 - 1 written as text, because a JSON number read as a double could not
      // hold it exactly. The two times agree: 0.0001 of a day is 8640 ms.
      objects << QStringLiteral(R"({"number": 1, "taskPauseTime": 0, "answerTime": 0.0001, "pauseCount": 0,
                                   "correctionsUsed": 0, "timedOut": false, "levelShown": 1, "part": 1, "level": 1,
                                   "place": 4, "taskKey": "18446744073709551615", "answerMs": 8640, "text": "Ala ma ......",
                                   "words": ["psa", "kota", "rybę", "ptaka"], "rightWord": "kota", "firstWord": "",
                                   "finalWord": "kota", "isCorrect": true, "firstRight": false %1})")
                     .arg(fields);
    }
    return QStringLiteral(R"({"kind": "run", "user": "Ola", "module": "Kormelandistavur", "token": "%1", "runNumber": 0,
                             "record": {"StartTime": 46014.25, "Total": 3, "Correct": 2, "LevelStart": 1, "LevelStop": 2},
                             "answers": [%2]})")
        .arg(QLatin1String(token), objects.join(u','));
  };
  // The faults found in files that were tampered with, each beside good entries.
  struct Bad {
    QString entry;
    // A part of the explanation expected beside the rejected entry, looked for in the file put
    // aside and not in the program's messages.
    const char* reason;
  };
  const std::vector<Bad> bad = {
      {run("Ala\\u001b[2J", "t1", ""), "znaków sterujących"},
      {run(std::string(10000, 'x').c_str(), "t2", ""), "najwyżej 60 znaków"},
      {run("Ola", "t3", R"(, "Total": -5)"), "Total = -5"},
      {run("Ola", "t4", R"(, "Score": 1e39)"), "Score nie jest liczbą"},
      {run("Ola", "t5", R"(, "CzasPracy": -1)"), "CzasPracy"},
      {run("Ola", "", ""), "brak znacznika"},
      {QStringLiteral(R"({"kind": "settings", "user": "Ola", "module": "K\u0007", "props": ""})"), "nazwa ćwiczenia"},
      {QStringLiteral(R"({"kind": "cos"})"), "nieznany rodzaj"},
      {answered("a1", {"", R"(, "number": 2)", R"(, "number": 3)", R"(, "number": 4)"}), "4 odpowiedzi w treningu o 3"},
      {answered("a2", {R"(, "number": 0)"}), "odpowiedź nr 0 spoza treningu"},
      {answered("a3", {R"(, "part": 3)"}), "pole part = 3"},
      {answered("a4", {R"(, "answerTime": 1e300)"}), "pole answerTime"},
      {answered("a5", {R"(, "part": "1")"}), "pole part ma złą postać"},
      {answered("a6", {R"(, "taskKey": 5)"}), "pole taskKey ma złą postać"},
      {answered("a7", {R"(, "number": 1.5)"}), "pole number ma złą postać"},
      {answered("a8", {QStringLiteral(R"(, "text": "%1")").arg(QString(3000, u'x'))}), "tekst jest za długi"},
      {answered("a9", {R"(, "words": ["a", "b"])"}), "ma 2 słów"},
      {answered("a10", {"", ""}), "odpowiedź nr 1 powtórzona"},
      {QStringLiteral(R"({"kind": "run", "user": "Ola", "module": "K", "token": "a11", "record": {"Total": 1},
                         "answers": {"number": 1}})"), "odpowiedzi nie są listą"},
  };
  // Good entries stand before and after the bad ones, so that a rejected entry is shown neither to
  // stop the replay nor to undo what was stored before it.
  QStringList entries{run("Ala", "g1", "")};
  for (const Bad& b : bad) entries << b.entry;
  // This run answers tasks 1 and 3 of three: a gap is accepted, unlike a repeated number or one
  // outside the run. It also has a wrong answer and Polish letters in the text.
  entries << answered("g3", {"", R"(, "number": 3, "isCorrect": false, "text": "Zażółć ......")"}) << run("Ola", "g2", "") << QStringLiteral(R"({"kind": "settings", "user": "Ola", "module": "Kormelandistavur",
                                                        "props": "KormelandistavurCkPoziom=4; "})");
  testfiles::WriteBytes(path.toStdString(),
                        QStringLiteral(R"({"format": 1, "entries": [%1]})").arg(entries.join(u',')).toStdString());
  const std::vector<std::string> taken = TakeAsideNames(path, "odrzucone");

  const PendingResults::Replayed replayed = pending.Replay(store);
  // Four are stored: the runs g1, g3 and g2, and the settings. Rejected entries are counted in
  // setAside and not in left, since they will not be tried again; with none left the file is gone.
  EXPECT_EQ(replayed.stored, 4) << replayed.error.toStdString();
  EXPECT_EQ(replayed.left, 0);
  EXPECT_EQ(replayed.setAside, static_cast<int>(bad.size()));
  EXPECT_FALSE(QFile::exists(path));
  const auto ola = store.FindUser(QStringLiteral("Ola"));
  ASSERT_TRUE(ola && store.FindUser(QStringLiteral("Ala")));
  // Just Ala and Ola: the entries rejected for their user's name must be turned down before a user
  // is created for them.
  EXPECT_EQ(store.Users().size(), 2);
  EXPECT_EQ(store.Runs(ola->id, kModule).size(), 2);
  // Both rows belong to g3. The rejected runs left none, although several of them held sound
  // answers beside the faulty one.
  EXPECT_EQ(RawDb(store.Path()).Value(QStringLiteral("SELECT COUNT(*) FROM answers")).toInt(), 2);
  EXPECT_EQ(store.Settings(ola->id, kModule), QStringLiteral("KormelandistavurCkPoziom=4; "));
  // The window's line names the file; the file holds every rejected entry with its reason.
  EXPECT_NE(pending.Notice().indexOf(QString::number(bad.size())), -1) << pending.Notice().toStdString();
  for (const std::string& t : taken) EXPECT_EQ(testfiles::ReadBytes(t), "zajęte");
  // The two names taken beforehand and one new file, so all the rejected entries of a replay go
  // into a single file.
  ASSERT_EQ(FilesWith(dir.file("dane"), ".odrzucone-"), 3);
  std::string aside;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("dane"))) {
    const std::string name = e.path().string();
    if (name.find(".odrzucone-") != std::string::npos && std::find(taken.begin(), taken.end(), name) == taken.end()) {
      aside = testfiles::ReadBytes(name);
    }
  }
  EXPECT_NE(pending.Notice().indexOf(QStringLiteral(".odrzucone-")), -1);
  for (const Bad& b : bad) EXPECT_NE(aside.find(b.reason), std::string::npos) << b.reason << "\n" << aside;
}

TEST_P(Both, EightProgramsOpenANewDatabaseAtOnce) {
  // Each worker is a process of its own, so no lock inside one program can put them in order; only
  // the database can. All eight find it without a schema, yet one version row may remain and none
  // of them may fail.
  const auto results = RunWorkers(std::vector<QStringList>(8, {QStringLiteral("open"), target_}));
  for (const auto& [code, output] : results) EXPECT_EQ(code, 0) << output.toStdString();
  RawDb raw(target_);
  EXPECT_EQ(raw.Value(QStringLiteral("SELECT version FROM schema_version")).toInt(), ResultsStore::kSchemaVersion);
  EXPECT_EQ(raw.Value(QStringLiteral("SELECT COUNT(*) FROM schema_version")).toInt(), 1);
}

TEST_P(Both, EightProgramsTrainAtOnceAndEveryRunKeepsItsNumber) {
  {
    // Opened and closed once beforehand, so that the schema is there and the workers compete over
    // run numbers and not over creating tables.
    ResultsStore store;
    ASSERT_TRUE(store.Open(target_)) << store.Error().toStdString();
  }
  std::vector<QStringList> args;
  for (int p = 0; p < 8; ++p) {
    // Programs 0 and 1 train the same user.
    const QString user = p < 2 ? QStringLiteral("Wspólny") : QStringLiteral("Uczeń %1").arg(p);
    args.push_back({QStringLiteral("runs"), target_, user, QStringLiteral("5")});
  }
  const auto results = RunWorkers(args);
  for (const auto& [code, output] : results) EXPECT_EQ(code, 0) << output.toStdString();

  ResultsStore store;
  ASSERT_TRUE(store.Open(target_));
  int total = 0;
  for (const auto& user : store.Users()) {
    const auto runs = store.Runs(user.id, kModule);
    total += static_cast<int>(runs.size());
    std::vector<int> numbers;
    for (const auto& r : runs) numbers.push_back(r.runNumber);
    // Programs 0 and 1 each add 5 runs to the shared user, which makes 10; the six others have 5
    // each. That gives 7 users and 10 + 6 * 5 = 40 runs.
    std::vector<int> expected(user.name == QStringLiteral("Wspólny") ? 10 : 5);
    // The expected numbers are 1, 2, 3 and so on without a gap, so the comparison catches a number
    // given twice as well as one that was skipped.
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(numbers, expected) << user.name.toStdString();
    EXPECT_TRUE(store.Interrupted(user.id, kModule).isEmpty());
  }
  EXPECT_EQ(total, 40);
  EXPECT_EQ(store.Users().size(), 7);
  // Every run with its answers; the tasks all met, each kept once.
  RawDb raw(target_);
  EXPECT_EQ(raw.Value(QStringLiteral("SELECT COUNT(*) FROM answers")).toInt(), 40 * 10);
  // The 400 answers refer to 12 task rows between them: programs that meet the same task at the
  // same moment have to end up sharing one row.
  EXPECT_EQ(raw.Value(QStringLiteral("SELECT COUNT(*) FROM tasks")).toInt(), 12);
}

// A fault of the database while a result is saved, and how it passes.
struct Fault {
  const char* name;
  Backend backend;
  // What the store has to report through Fault() once saving has failed.
  StoreFault cause;
  bool beforeOpen;  // the program starts with the fault, or meets it while it trains
  // Brings the fault about; false with a reason when this machine cannot.
  std::function<bool(struct Scene&, std::string* skip)> make;
  // Takes the fault away. It is also called when make has failed, so it must cope with a fault
  // that was never or only partly set up. It may change the scene's target, as a corrected
  // password does.
  std::function<void(Scene&)> clear;
};

struct Scene {
  // Owned by the test, which declares it before the scene. The scene is therefore destroyed first,
  // and a disk mounted inside the folder is gone before the folder is removed.
  testfiles::TempDir& dir;
  QString target;      // what the program opens
  QString database;    // PostgreSQL: the database's name
  // A second connection that holds the lock. Closing it ends its open transaction, and the lock
  // goes with it.
  std::unique_ptr<RawDb> holder;
  std::unique_ptr<ReadOnlyFolder> readOnly;
  std::string mounted;
  std::string filler;
  // A test that stops half-way leaves no lock and no mount behind.
  ~Scene() {
    // The connection is closed before the unmount, since it may have a file open there. MNT_DETACH
    // takes the mount out of the tree even if something still uses it.
    holder.reset();
    readOnly.reset();
    if (!mounted.empty()) umount2(mounted.c_str(), MNT_DETACH);
  }
};

bool Mount(const std::string& source, const std::string& at, const char* type, unsigned long flags,
           const char* options, std::string* skip) {
  // Mounting normally needs privileges the tests may not have, so a refusal becomes a reason to
  // skip and not a failure.
  if (mount(source.c_str(), at.c_str(), type, flags, options) == 0) return true;
  *skip = std::string("cannot mount here (") + strerror(errno) + ")";
  return false;
}

// The list is built on the first call and kept. Building it touches no database: the functions in
// it run only when a test calls make or clear.
const std::vector<Fault>& Faults() {
  static const std::vector<Fault> faults = {
      {"read_only_file", Backend::SQLite, StoreFault::ReadOnly, true,
       [](Scene& s, std::string* skip) {
         // The reason is copied whether or not it worked, as it is shown only when false is
         // returned.
         s.readOnly = std::make_unique<ReadOnlyFolder>(s.dir.file("db"));
         *skip = s.readOnly->reason();
         return s.readOnly->made();
       },
       [](Scene& s) { s.readOnly.reset(); }},
      {"locked_at_start", Backend::SQLite, StoreFault::Busy, true,
       [](Scene& s, std::string*) {
         s.holder = std::make_unique<RawDb>(s.target);
         // EXCLUSIVE takes the lock at once. A plain BEGIN in SQLite takes none until a statement
         // needs it and would leave the database free.
         s.holder->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
         return true;
       },
       [](Scene& s) { s.holder.reset(); }},
      {"locked_past_the_wait", Backend::SQLite, StoreFault::Busy, false,
       [](Scene& s, std::string*) {
         s.holder = std::make_unique<RawDb>(s.target);
         s.holder->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
         return true;
       },
       [](Scene& s) { s.holder.reset(); }},
      {"disk_full", Backend::SQLite, StoreFault::DiskFull, false,
       [](Scene& s, std::string* skip) {
         // The database already lies on a small disk of its own (see the scene); fill it up.
         if (s.mounted.empty()) {
           *skip = "no small disk for the database could be mounted here";
           return false;
         }
         s.filler = s.mounted + "/filler";
         FILE* f = fopen(s.filler.c_str(), "w");
         if (f == nullptr) return false;
         const std::string block(4096, 'x');
         // Flushed after each block: fwrite alone may only fill the buffer and report success on a
         // disk that is already full.
         while (fwrite(block.data(), 1, block.size(), f) == block.size() && fflush(f) == 0) {
         }
         fclose(f);
         return true;
       },
       [](Scene& s) { std::remove(s.filler.c_str()); }},
      {"read_only_role", Backend::PostgreSQL, StoreFault::ReadOnly, true,
       [](Scene& s, std::string*) {
         PgServer& pg = PgServer::Shared();
         // Roles belong to the whole server and not to one database, so the database's name is
         // added to keep them from colliding between tests.
         const QString role = QStringLiteral("czytelnik_") + s.database;
         EXPECT_TRUE(pg.Exec(s.database, {QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'czyta'").arg(role),
                                          QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role)}));
         s.target = pg.Uri(s.database, role, QStringLiteral("czyta"));
         return true;
       },
       [](Scene& s) {
         // The role gets the rights it lacked and the address stays the same, as when an
         // administrator puts things right. Rights on the sequences are needed besides those on
         // the tables, because inserting a row with a generated id draws on one.
         const QString role = QStringLiteral("czytelnik_") + s.database;
         EXPECT_TRUE(PgServer::Shared().Exec(
             s.database, {QStringLiteral("GRANT INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(role),
                          QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(role)}));
       }},
      {"locked_past_the_wait", Backend::PostgreSQL, StoreFault::Busy, false,
       [](Scene& s, std::string*) {
         s.holder = std::make_unique<RawDb>(s.target);
         // PostgreSQL accepts LOCK TABLE only inside a transaction and holds the lock until that
         // ends. ACCESS EXCLUSIVE keeps out even plain reads of the table.
         s.holder->Exec(QStringLiteral("BEGIN"));
         s.holder->Exec(QStringLiteral("LOCK TABLE runs IN ACCESS EXCLUSIVE MODE"));
         return true;
       },
       [](Scene& s) { s.holder.reset(); }},
      {"server_stopped", Backend::PostgreSQL, StoreFault::Unreachable, false,
       [](Scene&, std::string*) { return PgServer::Shared().Stop(); },
       [](Scene&) { EXPECT_TRUE(PgServer::Shared().Start()) << PgServer::Shared().SkipReason().toStdString(); }},
      {"login_refused", Backend::PostgreSQL, StoreFault::LoginRefused, true,
       [](Scene& s, std::string*) {
         PgServer& pg = PgServer::Shared();
         const QString role = QStringLiteral("uczen_") + s.database;
         EXPECT_TRUE(pg.Exec(s.database, {QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'dobre'").arg(role),
                                          QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(role),
                                          QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(role)}));
         // The role exists and has its rights; only the password in the address is wrong, and
         // clear replaces the address with one that has the right password. The kept results must
         // still be found afterwards, so the password cannot be part of the database's key.
         s.target = pg.Uri(s.database, role, QStringLiteral("złe"));
         return true;
       },
       [](Scene& s) { s.target = PgServer::Shared().Uri(s.database, QStringLiteral("uczen_") + s.database, QStringLiteral("dobre")); }},
  };
  return faults;
}

class Kept : public ::testing::TestWithParam<Fault> {};

// The back-end has to be in the name: locked_past_the_wait is listed for both, and googletest
// demands names that differ within a suite.
INSTANTIATE_TEST_SUITE_P(Faults, Kept, ::testing::ValuesIn(Faults()), [](const auto& info) {
  return Name(info.param.backend) + "_" + info.param.name;
});

TEST_P(Kept, AResultTheDatabaseCannotTakeIsKeptAndStoredAtTheNextStartOnce) {
  const Fault& fault = GetParam();
  testfiles::TempDir dir;
  Scene scene{dir, QString(), QString(), nullptr, nullptr, std::string(), std::string()};
  std::string skip;
  if (fault.backend == Backend::PostgreSQL) {
    PgServer& pg = PgServer::Shared();
    if (!pg.Running()) GTEST_SKIP() << "no PostgreSQL server: " << pg.SkipReason().toStdString();
    scene.database = pg.NewDatabase();
    scene.target = pg.Uri(scene.database);
  } else {
    const std::string folder = dir.file("db");
    std::filesystem::create_directory(folder);
    // The small disk is mounted before the database is created, because mounting over the folder
    // later would hide the file. If it fails, scene.mounted stays empty and the fault's own make
    // skips the test.
    if (fault.cause == StoreFault::DiskFull &&
        Mount("tmpfs", folder, "tmpfs", 0, "size=256k", &skip)) {
      scene.mounted = folder;
    }
    scene.target = QString::fromStdString(folder + "/wyniki.sqlite");
  }
  // Kept apart because make may point scene.target at a role with fewer rights, while the set-up
  // below needs full ones.
  const QString admin = scene.target;
  const QString pendingFolder = QString::fromStdString(dir.file("dane"));
  {
    ResultsStore store;
    // Done while the database is still healthy. It creates the tables too, which the roles need:
    // GRANT ON ALL TABLES covers just those that exist at that moment.
    ASSERT_TRUE(store.Open(admin)) << store.Error().toStdString();
    const auto ala = store.UserNamed(QStringLiteral("Ala"));
    ASSERT_TRUE(store.AddRun(ala->id, kModule, 1, Sample(1)));
  }

  HostContext context;
  context.pending.SetFolder(pendingFolder);
  // Set before the store is opened, and short, so that the cases with a lock wait 200 ms before
  // they give up.
  context.lockWaitMs = 200;
  // make runs once, either before the store is opened or after it. The result of OpenStore is not
  // checked, as with some of these faults it cannot succeed.
  const bool made = [&] {
    if (fault.beforeOpen && !fault.make(scene, &skip)) return false;
    context.OpenStore(scene.target);
    return fault.beforeOpen || fault.make(scene, &skip);
  }();
  if (!made) {
    fault.clear(scene);
    GTEST_SKIP() << fault.name << ": " << skip;
  }
  // Choosing a user has to work even though the database may be out of reach: the name is then all
  // there is, and the result is kept under it.
  ASSERT_TRUE(context.SetUser(QStringLiteral("Ala")));
  RunOutcome outcome;
  StoreResult(context.store, &context.pending, context.user, kModule, QStringLiteral("token-ala"), Sample(2), outcome);
  // A new name on a database that cannot take it waits with its result.
  ASSERT_TRUE(context.SetUser(QStringLiteral("Nowy")));
  RunOutcome newcomer;
  StoreResult(context.store, &context.pending, context.user, kModule, QStringLiteral("token-nowy"), Sample(3), newcomer);

  EXPECT_FALSE(outcome.stored);
  EXPECT_TRUE(outcome.pending) << outcome.storeError.toStdString();
  EXPECT_TRUE(newcomer.pending) << newcomer.storeError.toStdString();
  EXPECT_EQ(context.store.Fault(), fault.cause) << context.store.Error().toStdString();
  // The cause in its own sentence; the driver's text, if any, only on the detail line.
  const QString first = outcome.storeError.section(u'\n', 0, 0);
  // Built from scene.target before clear can change it, so the sentence names the database as the
  // program was told to open it.
  EXPECT_EQ(first, QStringLiteral("Baza wyników „%1”: %2.")
                       .arg(StoreTarget::Parse(scene.target).Text(), FaultSentence(fault.cause, fault.backend)));
  const QString rest = outcome.storeError.section(u'\n', 1);
  EXPECT_TRUE(rest.isEmpty() || rest.startsWith(QStringLiteral("Szczegóły: "))) << rest.toStdString();
  EXPECT_NE(HostContext::StoreNote(outcome, context.store)
                .indexOf(QStringLiteral("Wynik zachowano na tym komputerze i zostanie zapisany w bazie, gdy tylko będzie dostępna")),
            -1);
  EXPECT_EQ(context.pending.Entries(context.store.Target().Key()).size(), 2);
  context.store.Close();
  // Read after the store has closed, so that closing it cannot account for a difference.
  // PostgreSQL has no file to compare and gets an empty text.
  const std::string before = fault.backend == Backend::SQLite ? testfiles::ReadBytes(StoreTarget::Parse(admin).file.toStdString()) : "";

  fault.clear(scene);
  if (fault.backend == Backend::SQLite && fault.cause == StoreFault::ReadOnly) {
    // Nothing was written while it could not be.
    EXPECT_EQ(testfiles::ReadBytes(StoreTarget::Parse(admin).file.toStdString()), before);
  }
  // Each pass is a program starting afresh with the same folder. The first stores what was kept
  // while it opens the database; the second finds nothing waiting, and the same counts show that
  // nothing was stored twice.
  for (int start = 0; start < 2; ++start) {
    HostContext next;
    next.pending.SetFolder(pendingFolder);
    ASSERT_TRUE(next.OpenStore(scene.target)) << next.store.Error().toStdString();
    EXPECT_TRUE(next.pending.Entries(next.store.Target().Key()).isEmpty());
    const auto ala = next.store.FindUser(QStringLiteral("Ala"));
    const auto nowy = next.store.FindUser(QStringLiteral("Nowy"));
    ASSERT_TRUE(ala && nowy);
    const auto runs = next.store.Runs(ala->id, kModule);
    // One run from the set-up and one that was kept, in that order. Nowy did not exist in the
    // database before, so the replay had to create the user along with the result.
    ASSERT_EQ(runs.size(), 2) << "start " << start;
    EXPECT_EQ(runs[1].record, Sample(2));
    EXPECT_EQ(next.store.Runs(nowy->id, kModule).size(), 1);
  }
}

}  // namespace
