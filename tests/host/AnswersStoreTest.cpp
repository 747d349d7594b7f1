// Every answer of a run, on both back-ends: stored with its run in one transaction or not at all,
// once per token, each task's texts kept once as first seen; and through the pending file, whose
// replay stores a run with its answers exactly once.
#include <gtest/gtest.h>

#include <QFile>

#include <cstdint>

#include "host/PendingResults.h"
#include "host/ResultsStore.h"
#include "tests/host/BothBackends.h"
#include "tests/host/RawDb.h"

namespace {

using namespace storetests;

// A key with its top bit set: stored signed, it must come back as the same bits.
constexpr std::uint64_t kHighKey = 0xF00DFACE12345678ULL;

TaskAnswer Answered(int number, std::uint64_t key, bool right, const QString& text = QStringLiteral("Ala ma ......")) {
  TaskAnswer a;
  a.number = number;
  a.taskPauseTime = 0.5 / 86400;
  a.answerTime = 3.25 / 86400;
  a.pauseCount = number % 2;
  a.correctionsUsed = right ? 0 : 1;
  a.timedOut = false;
  a.levelShown = 2;
  a.part = 1;
  a.level = 3;
  a.place = 10 + number;
  a.taskKey = key;
  a.answerMs = 3250;
  a.text = text;
  a.words = {QStringLiteral("psa"), QStringLiteral("kota"), QStringLiteral("rybę"), QStringLiteral("żółw")};
  a.rightWord = QStringLiteral("kota");
  a.firstWord = right ? QStringLiteral("kota") : QStringLiteral("psa");
  a.finalWord = right ? QStringLiteral("kota") : QStringLiteral("żółw");
  a.isCorrect = right;
  a.firstRight = right;
  return a;
}

// A record of as many tasks as answers.
RunRecord RecordOf(const QList<TaskAnswer>& answers) {
  RunRecord r = Sample(0);
  r.Total = static_cast<int>(answers.size());
  r.Correct = 0;
  for (const TaskAnswer& a : answers) r.Correct += a.isCorrect ? 1 : 0;
  r.Incorrect = r.Total - r.Correct;
  return r;
}

class Answers : public Both {
 protected:
  int Count(const QString& sql) { return RawDb(target_).Value(sql).toInt(); }
  int AnswersOfToken(const QString& token) {
    return Count(QStringLiteral("SELECT COUNT(*) FROM answers a JOIN runs r ON r.id = a.run_id WHERE r.token = '%1'").arg(token));
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, Answers, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return Name(info.param); });

TEST_P(Answers, ARunKeepsItsAnswersOnceAndEachTaskAsFirstSeen) {
  ResultsStore store;
  ASSERT_TRUE(store.Open(target_)) << store.Error().toStdString();
  const auto ala = store.UserNamed(QStringLiteral("Ala"));
  const auto ola = store.UserNamed(QStringLiteral("Ola"));
  // The same task twice in one run, and a key past the signed range.
  const QList<TaskAnswer> first{Answered(1, kHighKey, true), Answered(2, 7, false), Answered(3, kHighKey, false)};
  const auto reserved = store.ReserveRun(ala->id, kModule);
  ASSERT_TRUE(reserved);
  int number = 0;
  ASSERT_TRUE(store.StoreRun(ala->id, kModule, reserved->token, RecordOf(first), first, &number)) << store.Error().toStdString();
  // Stored again (a save that looked failed): neither the run nor its answers twice.
  ASSERT_TRUE(store.StoreRun(ala->id, kModule, reserved->token, RecordOf(first), first, &number));
  EXPECT_EQ(AnswersOfToken(reserved->token), 3);
  // A run without a start of its own, with a task known already under a new text: the first stays.
  const QList<TaskAnswer> second{Answered(1, 7, true, QStringLiteral("Inny tekst ......"))};
  ASSERT_TRUE(store.StoreRun(ola->id, kModule, QStringLiteral("bez-startu"), RecordOf(second), second));
  // A run ended before its first task.
  ASSERT_TRUE(store.StoreRun(ola->id, kModule, QStringLiteral("pusty"), Sample(0), QList<TaskAnswer>{}));
  EXPECT_EQ(AnswersOfToken(QStringLiteral("bez-startu")), 1);
  EXPECT_EQ(AnswersOfToken(QStringLiteral("pusty")), 0);

  RawDb raw(target_);
  EXPECT_EQ(raw.Value(QStringLiteral("SELECT COUNT(*) FROM tasks")).toInt(), 2);
  EXPECT_EQ(raw.Value(QStringLiteral("SELECT task_text FROM tasks WHERE task_key = 7")).toString(), QStringLiteral("Ala ma ......"));
  EXPECT_EQ(raw.Value(QStringLiteral("SELECT words FROM tasks WHERE task_key = 7")).toString(), QStringLiteral("psa\nkota\nrybę\nżółw"));
  EXPECT_EQ(static_cast<std::uint64_t>(raw.Value(QStringLiteral("SELECT task_key FROM answers WHERE number = 1 AND part = 1"
                                                                " ORDER BY run_id LIMIT 1"))
                                           .toLongLong()),
            kHighKey);
  // Every column as it was given.
  const QString row = QStringLiteral(
      "SELECT a.%1 FROM answers a JOIN runs r ON r.id = a.run_id WHERE r.token = '%2' AND a.number = 2");
  const TaskAnswer& wrong = first[1];
  const auto value = [&](const char* column) { return raw.Value(row.arg(QLatin1String(column), reserved->token)); };
  EXPECT_EQ(value("place").toInt(), wrong.place);
  EXPECT_EQ(value("level").toInt(), wrong.level);
  EXPECT_EQ(value("level_shown").toInt(), wrong.levelShown);
  EXPECT_EQ(value("first_word").toString(), wrong.firstWord);
  EXPECT_EQ(value("final_word").toString(), wrong.finalWord);
  EXPECT_EQ(value("is_correct").toInt(), 0);
  EXPECT_EQ(value("first_right").toInt(), 0);
  EXPECT_EQ(value("corrections").toInt(), 1);
  EXPECT_EQ(value("answer_ms").toInt(), 3250);
  EXPECT_DOUBLE_EQ(value("answer_time").toDouble(), wrong.answerTime);
  EXPECT_DOUBLE_EQ(value("task_pause_time").toDouble(), wrong.taskPauseTime);

  // Merged, the runs keep their ids and so their answers.
  ASSERT_TRUE(store.MergeUsers(ola->id, ala->id)) << store.Error().toStdString();
  EXPECT_EQ(raw.Value(QStringLiteral("SELECT COUNT(*) FROM answers a JOIN runs r ON r.id = a.run_id WHERE r.user_id = %1")
                          .arg(ala->id))
                .toInt(),
            4);
}

// Two answers of one number cannot both be kept: the answers fail, and so does the run.
TEST_P(Answers, AFailureOnTheAnswersLeavesNoRun) {
  ResultsStore store;
  ASSERT_TRUE(store.Open(target_)) << store.Error().toStdString();
  const auto ala = store.UserNamed(QStringLiteral("Ala"));
  const QList<TaskAnswer> twice{Answered(1, 5, true), Answered(1, 6, false)};
  const auto reserved = store.ReserveRun(ala->id, kModule);
  ASSERT_TRUE(reserved);
  EXPECT_FALSE(store.StoreRun(ala->id, kModule, reserved->token, RecordOf(twice), twice));
  EXPECT_FALSE(store.StoreRun(ala->id, kModule, QStringLiteral("bez-startu"), RecordOf(twice), twice));
  EXPECT_TRUE(store.Runs(ala->id, kModule).isEmpty());
  EXPECT_EQ(store.Interrupted(ala->id, kModule).size(), 1);  // the start stays as it was
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM runs")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM answers")), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tasks")), 0);
  // The store goes on: the same run with sound answers lands.
  const QList<TaskAnswer> sound{Answered(1, 5, true), Answered(2, 6, false)};
  EXPECT_TRUE(store.StoreRun(ala->id, kModule, reserved->token, RecordOf(sound), sound)) << store.Error().toStdString();
  EXPECT_EQ(AnswersOfToken(reserved->token), 2);
}

// A run kept aside carries its answers; the replay stores each run with them once, also one
// whose save had in fact landed before the failure was seen.
TEST_P(Answers, ThePendingFileReplaysRunsWithTheirAnswersOnce) {
  ResultsStore store;
  ASSERT_TRUE(store.Open(target_)) << store.Error().toStdString();
  const auto ala = store.UserNamed(QStringLiteral("Ala"));
  PendingResults pending(QString::fromStdString(dir_.file("dane")));
  auto entry = [&](const QString& token, const QList<TaskAnswer>& answers) {
    PendingResults::Entry e;
    e.user = QStringLiteral("Ala");
    e.module = kModule;
    e.token = token;
    e.record = RecordOf(answers);
    e.answers = answers;
    return e;
  };
  const QList<TaskAnswer> landed{Answered(1, 1, true), Answered(2, 2, false)};
  const QList<TaskAnswer> waiting{Answered(1, 3, false), Answered(2, kHighKey, true), Answered(3, 4, true)};
  const auto reserved = store.ReserveRun(ala->id, kModule);
  ASSERT_TRUE(store.StoreRun(ala->id, kModule, reserved->token, RecordOf(landed), landed));
  QString error;
  ASSERT_TRUE(pending.Add(store.Target().Key(), entry(reserved->token, landed), &error)) << error.toStdString();
  ASSERT_TRUE(pending.Add(store.Target().Key(), entry(QStringLiteral("czeka"), waiting), &error)) << error.toStdString();
  // What the file gives back is what went in.
  const auto read = pending.Entries(store.Target().Key());
  ASSERT_EQ(read.size(), 2);
  EXPECT_EQ(read[1].answers, waiting);

  const PendingResults::Replayed replayed = pending.Replay(store);
  EXPECT_EQ(replayed.stored, 2) << replayed.error.toStdString();
  EXPECT_EQ(replayed.left, 0);
  // Met again (the file could not be rewritten after the replay): nothing doubles.
  ASSERT_TRUE(pending.Add(store.Target().Key(), entry(QStringLiteral("czeka"), waiting), &error));
  EXPECT_EQ(pending.Replay(store).stored, 1);
  EXPECT_EQ(store.Runs(ala->id, kModule).size(), 2);
  EXPECT_EQ(AnswersOfToken(reserved->token), 2);
  EXPECT_EQ(AnswersOfToken(QStringLiteral("czeka")), 3);
  EXPECT_FALSE(QFile::exists(pending.FileFor(store.Target().Key())));
}

}  // namespace
