// The analysis of the stored answers on both back-ends: per task and per level, the flags, the
// filters of days and learners, and a learner's tasks to review.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlDatabase>

#include "host/ResultsFormat.h"
#include "host/ResultsStore.h"
#include "host/TaskAnalysis.h"
#include "support/TaskFlags.h"
#include "tests/common/PgServer.h"
#include "tests/host/BothBackends.h"
#include "tests/host/ReadOnlyFolder.h"
#include "tests/host/RawDb.h"
#include "tests/host/StoredAnswers.h"

namespace {

using namespace storetests;
using storedanswers::Answer;
using taskanalysis::Filter;

double Day(int day) { return DateTimeToDayTime(QDateTime(QDate(2026, 3, day), QTime(10, 30))); }

// Keys with the top bit set: stored signed, read back unsigned.
constexpr quint64 kA = 0xF000000000000001ULL, kB = 0xF000000000000002ULL, kC = 0xF000000000000003ULL,
                  kD = 0xF000000000000004ULL, kE = 0xF000000000000005ULL, kF = 0xF000000000000006ULL;

class TaskAnalysis : public Both {
 protected:
  void SetUp() override {
    Both::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(store_.Open(target_)) << store_.Error().toStdString();
    ala_ = store_.UserNamed(QStringLiteral("Ala"))->id;
    ola_ = store_.UserNamed(QStringLiteral("Ola"))->id;
    raw_ = std::make_unique<RawDb>(target_);
  }

  // A training of the learner on that day of March with these answers.
  void Train(int user, double day, const QList<Answer>& answers, const QString& module = kModule) {
    const int number = store_.NextRunNumber(user, module);
    RunRecord r = Sample(5);
    r.StartTime = day;
    ASSERT_TRUE(store_.AddRun(user, module, number, r)) << store_.Error().toStdString();
    storedanswers::Add(*raw_, storedanswers::RunId(*raw_, user, module, number), answers);
  }

  // `count` answers of one task: the first `right` of them right at the first try, the others
  // with the wrong words given in turn; times from `ms` on, `step` apart.
  static QList<Answer> Answers(int part, int level, int place, quint64 key, int count, int right,
                               const QStringList& wrong, int ms, int step = 0) {
    QList<Answer> out;
    for (int i = 0; i < count; ++i) {
      Answer a{part, level, place, key, QString(), i < right, ms + i * step};
      if (!a.firstRight) a.first = wrong.value((i - right) % std::max<qsizetype>(1, wrong.size()));
      out << a;
    }
    return out;
  }

  // Ala's answers on the second of March: a task whose wrong word wins over the right one, a
  // level easier than the one below, a task with too few answers, and at the top level of the
  // pairs a task answered right by everyone in a fifth of its level's time.
  void TrainTheClass() {
    QList<Answer> answers;
    answers << Answers(1, 1, 1, kA, 10, 3, {QStringLiteral("zły"), QStringLiteral("zły"), QStringLiteral("zły"),
                                             QStringLiteral("zły"), QStringLiteral("zły"), QStringLiteral("inny"),
                                             QStringLiteral("inny")},
                       1000, 1000)
            << Answers(1, 1, 2, kB, 20, 10, {QStringLiteral("x")}, 2000)
            << Answers(1, 2, 1, kC, 31, 28, {QStringLiteral("y")}, 100, 100)
            << Answers(1, 3, 1, kD, 9, 0, {QStringLiteral("zły")}, 700)
            << Answers(2, 4, 1, kE, 10, 10, {}, 1000) << Answers(2, 4, 2, kF, 30, 15, {QStringLiteral("z")}, 5000);
    // One of them timed out with the gap empty: not a wrong word.
    answers.append(Answer{2, 4, 2, kF, QString(), false, 5000});
    Train(ala_, Day(2), answers);
  }

  std::optional<taskanalysis::Analysis> Compute(const Filter& filter) {
    QString error;
    auto analysis = taskanalysis::Compute(QSqlDatabase::database(store_.ConnectionName()), filter, &error);
    EXPECT_TRUE(analysis) << error.toStdString();
    return analysis;
  }
  QString Csv(const Filter& filter) {
    const auto analysis = Compute(filter);
    return analysis ? taskanalysis::Csv(*analysis) : QString();
  }

  ResultsStore store_;
  std::unique_ptr<RawDb> raw_;
  int ala_ = 0, ola_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, TaskAnalysis, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return Name(info.param); });

QString Line(const QString& part, int level, const QString& key, quint64 k, const QString& rest) {
  return QStringLiteral("%1;%2;1;%3;Zadanie %4 ......;%5;%6\r\n")
      .arg(part)
      .arg(level)
      .arg(key)
      .arg(k % 1000)
      .arg(storedanswers::RightWord(k), rest);
}

TEST_P(TaskAnalysis, GivesEachTasksAndLevelsFiguresWithTheirFlags) {
  TrainTheClass();
  const auto a = Compute({kModule, {}, {}, {}});
  ASSERT_TRUE(a);
  EXPECT_EQ(a->answers, 111);
  ASSERT_EQ(a->tasks.size(), 6);
  struct Expected {
    quint64 key;
    int part, level, place, shown, firstRight, medianMs;
    const char* topWrong;
    int topWrongCount;
    unsigned flags;
  };
  // Medians: of an even count the mean of the two middle times (A: 5000 and 6000), of an odd one
  // the middle time (C: the 16th of 31); none below ten answers (D).
  const Expected expected[] = {
      {kA, 1, 1, 1, 10, 3, 5500, "zły", 5, taskflags::kAmbiguous},
      {kB, 1, 1, 2, 20, 10, 2000, "x", 10, 0},  // as often wrong as right: not ambiguous
      {kC, 1, 2, 1, 31, 28, 1600, "y", 3, 0},
      {kD, 1, 3, 1, 9, 0, -1, "zły", 9, 0},
      {kE, 2, 4, 1, 10, 10, 1000, "", 0, taskflags::kTooEasy},
      {kF, 2, 4, 2, 31, 15, 5000, "z", 15, 0},
  };
  for (int i = 0; i < 6; ++i) {
    const taskanalysis::Task& t = a->tasks[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(t.key, e.key);
    EXPECT_EQ(t.part, e.part);
    EXPECT_EQ(t.level, e.level);
    EXPECT_EQ(t.place, e.place);
    EXPECT_EQ(t.shown, e.shown);
    EXPECT_EQ(t.firstRight, e.firstRight);
    EXPECT_EQ(t.medianMs, e.medianMs);
    EXPECT_EQ(t.topWrong, QString::fromUtf8(e.topWrong));
    EXPECT_EQ(t.topWrongCount, e.topWrongCount);
    EXPECT_EQ(t.flags, e.flags);
    EXPECT_EQ(t.rightWord, storedanswers::RightWord(e.key));
  }
  ASSERT_EQ(a->levels.size(), 4);
  struct Level {
    int part, level, shown, firstRight, medianMs;
    bool easier;
  };
  // The first level: 13 of 30 right (43%), its middle times 2000; the second 28 of 31 (90%).
  // The third, with 9 answers, has no median and is not compared.
  const Level levels[] = {{1, 1, 30, 13, 2000, false}, {1, 2, 31, 28, 1600, true}, {1, 3, 9, 0, -1, false},
                          {2, 4, 41, 25, 5000, false}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a->levels[i].part, levels[i].part);
    EXPECT_EQ(a->levels[i].level, levels[i].level);
    EXPECT_EQ(a->levels[i].shown, levels[i].shown);
    EXPECT_EQ(a->levels[i].firstRight, levels[i].firstRight);
    EXPECT_EQ(a->levels[i].medianMs, levels[i].medianMs);
    EXPECT_EQ(a->levels[i].easierThanBelow, levels[i].easier);
  }

  // The CSV: the key in 16 hex digits, shares in whole percents, nothing but the count for a
  // task below ten answers, and the level's note on each task of the easier level.
  const QStringList lines = taskanalysis::Csv(*a).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0], taskanalysis::Header().join(u';'));
  EXPECT_EQ(lines[0], QStringLiteral("Część;Poziom;Miejsce;Klucz;Zadanie;Prawidłowe słowo;Odpowiedzi;"
                                     "Dobrze za pierwszym razem (%);Mediana czasu (ms);Najczęstszy błąd;"
                                     "Najczęstszy błąd (%);Uwagi"));
  EXPECT_EQ(lines[1] + QStringLiteral("\r\n"),
            Line(QStringLiteral("zdania"), 1, QStringLiteral("F000000000000001"), kA,
                 QStringLiteral("10;30;5500;zły;50;niejednoznaczne?")));
  EXPECT_EQ(lines[3] + QStringLiteral("\r\n"),
            Line(QStringLiteral("zdania"), 2, QStringLiteral("F000000000000003"), kC,
                 QStringLiteral("31;90;1600;y;10;poziom łatwiejszy od niższego")));
  EXPECT_EQ(lines[4] + QStringLiteral("\r\n"),
            Line(QStringLiteral("zdania"), 3, QStringLiteral("F000000000000004"), kD, QStringLiteral("9;;;;;")));
  EXPECT_EQ(lines[5] + QStringLiteral("\r\n"),
            Line(QStringLiteral("pary"), 4, QStringLiteral("F000000000000005"), kE,
                 QStringLiteral("10;100;1000;;;za łatwe na ten poziom")));
}

TEST_P(TaskAnalysis, TakesTheChosenDaysAndLearnersOfTheExercise) {
  TrainTheClass();
  const QString alasDay = Csv({kModule, {}, {}, {}});
  // Ola on the fourth, right every time and quickly; Ala in another exercise.
  Train(ola_, Day(4), Answers(1, 1, 1, kA, 10, 10, {}, 500));
  Train(ala_, Day(4), Answers(1, 1, 1, kA, 10, 0, {QStringLiteral("obce")}, 500), QStringLiteral("Inne"));

  // Both days are included; either filter leaves Ola's answers out.
  EXPECT_EQ(Csv({kModule, {}, QDate(2026, 3, 2), {}}), alasDay);
  EXPECT_EQ(Csv({kModule, QDate(2026, 3, 1), QDate(2026, 3, 3), {ala_, 999}}), alasDay);
  EXPECT_EQ(Csv({kModule, {}, {}, {ala_}}), alasDay);

  const auto fourth = Compute({kModule, QDate(2026, 3, 4), {}, {}});
  ASSERT_TRUE(fourth);
  ASSERT_EQ(fourth->tasks.size(), 1);
  EXPECT_EQ(fourth->tasks[0].shown, 10);
  EXPECT_EQ(fourth->tasks[0].firstRight, 10);
  EXPECT_EQ(fourth->tasks[0].medianMs, 500);

  for (const QList<int>& learners : {QList<int>{}, QList<int>{ala_, ola_}}) {
    const auto both = Compute({kModule, {}, {}, learners});
    ASSERT_TRUE(both);
    EXPECT_EQ(both->answers, 121);
    EXPECT_EQ(both->tasks[0].shown, 20);
    EXPECT_EQ(both->tasks[0].firstRight, 13);
    EXPECT_EQ(both->tasks[0].medianMs, 750);  // the middle of ten times of 500 and A's 1000 and 2000
    EXPECT_EQ(both->tasks[0].flags, 0u);       // no longer chosen wrong more often than right
  }

  // Nothing in a period without trainings, or of an exercise without answers.
  EXPECT_EQ(Compute({kModule, QDate(2026, 4, 1), {}, {}})->tasks.size(), 0);
  EXPECT_EQ(Compute({QStringLiteral("Brak"), {}, {}, {}})->answers, 0);
}

// The mean of two middle times a half apart goes up (1014 and 1015: 1015), for a task and for
// its level alike, with the whole class and with a learner chosen out of it.
TEST_P(TaskAnalysis, RoundsAHalfMillisecondOfAMedianUp) {
  Train(ala_, Day(2), Answers(1, 1, 1, kA, 30, 30, {}, 1000, 1));
  for (const bool chosen : {false, true}) {
    SCOPED_TRACE(chosen);
    if (chosen) Train(ola_, Day(3), Answers(1, 1, 1, kA, 10, 10, {}, 9000));
    const auto a = Compute({kModule, {}, {}, chosen ? QList<int>{ala_} : QList<int>{}});
    ASSERT_TRUE(a);
    ASSERT_EQ(a->tasks.size(), 1);
    EXPECT_EQ(a->tasks[0].medianMs, 1015);
    ASSERT_EQ(a->levels.size(), 1);
    EXPECT_EQ(a->levels[0].medianMs, 1015);
  }
}

// A teacher may look at a class's results in a database only read: the filtered analysis
// writes nothing there, and gives the same figures, again and again on the same connection.
TEST_P(TaskAnalysis, TakesTheChosenLearnersFromADatabaseOnlyRead) {
  TrainTheClass();
  Train(ola_, Day(4), Answers(1, 1, 1, kA, 10, 10, {}, 500));
  const Filter alas{kModule, {}, {}, {ala_}};
  const QString expected = Csv(alas);
  store_.Close();
  raw_.reset();
  std::unique_ptr<ReadOnlyFolder> readOnly;
  QString target = target_;
  if (Sqlite()) {
    readOnly = std::make_unique<ReadOnlyFolder>(dir_.str());
    if (!readOnly->made()) GTEST_SKIP() << readOnly->reason();
  } else {
    const QString role = QStringLiteral("czytelnik_") + database_;
    ASSERT_TRUE(PgServer::Shared().Exec(
        database_, {QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'czyta'").arg(role),
                    QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role),
                    QStringLiteral("ALTER ROLE %1 SET default_transaction_read_only = on").arg(role)}));
    target = PgServer::Shared().Uri(database_, role, QStringLiteral("czyta"));
  }
  ResultsStore reader;
  ASSERT_TRUE(reader.Open(target)) << reader.Error().toStdString();
  ASSERT_FALSE(reader.IsWritable());
  for (int i = 0; i < 2; ++i) {
    QString error;
    const auto analysis = taskanalysis::Compute(QSqlDatabase::database(reader.ConnectionName()), alas, &error);
    ASSERT_TRUE(analysis) << error.toStdString();
    EXPECT_EQ(taskanalysis::Csv(*analysis), expected);
  }
}

TEST_P(TaskAnalysis, ToReviewKeepsTheLastMistakesNotRightSince) {
  const quint64 older = 1, corrected = 2, twice = 3, timedOut = 4, rightBefore = 5;
  auto wrong = [](quint64 key, const QString& word) { return Answer{1, 1, int(key), key, word, false, 1000}; };
  auto right = [](quint64 key) { return Answer{1, 1, int(key), key, QString(), true, 1000}; };
  Train(ala_, Day(1), {wrong(older, QStringLiteral("stare")), right(rightBefore)});
  Train(ala_, Day(2), {wrong(corrected, QStringLiteral("a")), wrong(rightBefore, QStringLiteral("b"))});
  Train(ala_, Day(3), {right(corrected), wrong(twice, QStringLiteral("c"))});
  Train(ala_, Day(4), {wrong(twice, QStringLiteral("d")), wrong(timedOut, QString())});
  // Another learner's and another exercise's mistakes are not Ala's.
  Train(ola_, Day(4), {wrong(older, QStringLiteral("e"))});
  Train(ala_, Day(4), {wrong(older, QStringLiteral("f"))}, QStringLiteral("Inne"));

  QString error;
  const auto review = taskanalysis::ToReview(QSqlDatabase::database(store_.ConnectionName()), ala_, kModule, 3, &error);
  ASSERT_TRUE(review) << error.toStdString();
  QStringList seen;
  for (const auto& m : *review) {
    seen << QStringLiteral("%1:%2").arg(m.key).arg(m.chosen);
    EXPECT_EQ(m.rightWord, storedanswers::RightWord(m.key));
    EXPECT_EQ(m.place, static_cast<int>(m.key));
  }
  // Newest first; the task answered wrong twice once, with its last word.
  EXPECT_EQ(seen.join(u' '), QStringLiteral("4: 3:d 5:b"));

  const auto all = taskanalysis::ToReview(QSqlDatabase::database(store_.ConnectionName()), ala_, kModule, 10, &error);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 4);  // the first training's mistake too
  EXPECT_EQ(all->back().key, older);
  EXPECT_EQ(all->back().chosen, QStringLiteral("stare"));
}

TEST_P(TaskAnalysis, SaysInPolishWhenTheAnswersCannotBeRead) {
  raw_->Exec(QStringLiteral("DROP TABLE answers"));
  QString error;
  EXPECT_FALSE(taskanalysis::Compute(QSqlDatabase::database(store_.ConnectionName()), {kModule, {}, {}, {}}, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Nie można odczytać odpowiedzi"))) << error.toStdString();
  error.clear();
  EXPECT_FALSE(taskanalysis::ToReview(QSqlDatabase::database(store_.ConnectionName()), ala_, kModule, 3, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Nie można odczytać odpowiedzi"))) << error.toStdString();
}

}  // namespace
