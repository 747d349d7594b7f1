// A program that trains on a results database beside others, for the tests of many programs
// at once:
//   kv_store_worker open TARGET              open (and so create or migrate) the database
//   kv_store_worker runs TARGET USER COUNT   store COUNT runs of USER, each numbered at its start,
//                                            each with the answers of its ten tasks
//   kv_store_worker hold FILE SECONDS        hold an SQLite file's exclusive lock that long
//   kv_store_worker merged TARGET USER COUNT the same while the user may be merged into another
//                                            (a merge renumbers the runs on the way)
//   kv_store_worker users TARGET NAME...     pick (or create) each user by name
// Prints one line per stored run ("run N") or user ("user ID") and exits 0 when all went well.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QTextStream>

#include <cstdint>

#include "host/ResultsStore.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (args.size() < 3) {
    err << "usage: kv_store_worker open|runs|hold TARGET [USER COUNT | SECONDS]\n";
    return 2;
  }
  if (args[1] == QLatin1String("hold") && args.size() >= 4) {
    // Another program's lock, as a real second process holds it; "held" once it has it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    db.setDatabaseName(args[2]);
    if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"))) return 1;
    out << "held\n";
    out.flush();
    QThread::sleep(static_cast<unsigned long>(args[3].toInt()));
    return 0;
  }
  ResultsStore store;
  if (!store.Open(args[2])) {
    err << store.Error() << '\n';
    return 1;
  }
  if (args[1] == QLatin1String("open")) return 0;
  if (args[1] == QLatin1String("users")) {
    for (const QString& name : args.mid(3)) {
      const auto user = store.UserNamed(name);
      if (!user) {
        err << store.Error() << '\n';
        return 1;
      }
      out << "user " << user->id << '\n';
    }
    return 0;
  }
  if (args.size() < 5) return 2;
  const auto user = store.UserNamed(args[3]);
  if (!user) {
    err << store.Error() << '\n';
    return 1;
  }
  const int count = args[4].toInt();
  const bool sameNumber = args[1] == QLatin1String("runs");
  const QString module = QStringLiteral("Kormelandistavur");
  constexpr int kTasks = 12, kAnswers = 10;
  for (int i = 1; i <= count; ++i) {
    const auto reserved = store.ReserveRun(user->id, module);
    if (!reserved) {
      err << store.Error() << '\n';
      return 1;
    }
    RunRecord record;
    record.Correct = i;
    record.Total = kAnswers;
    record.Props = QStringLiteral("p=%1; ").arg(i);
    // Tasks of one small material that every program meets, in turns one way and the other.
    QList<TaskAnswer> answers;
    for (int n = 1; n <= kAnswers; ++n) {
      TaskAnswer a;
      a.number = n;
      a.part = 1;
      a.place = i % 2 == 0 ? n : kTasks + 1 - n;
      a.taskKey = 1000 + static_cast<std::uint64_t>(a.place);
      a.words = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
      answers << a;
    }
    int number = 0;
    if (!store.StoreRun(user->id, module, reserved->token, record, answers, &number) ||
        (sameNumber && number != reserved->runNumber)) {
      err << store.Error() << '\n';
      return 1;
    }
    out << "run " << number << '\n';
  }
  return 0;
}
