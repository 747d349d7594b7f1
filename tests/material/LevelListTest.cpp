// The list of levels: adding levels and tasks, copies out, and the record of drawn tasks.
#include <gtest/gtest.h>

#include <string>

#include "engine/Material.h"

namespace {

CZestaw Task(const std::string& correct) {
  CZestaw t;
  t.kind = 1;
  t.lineCount = 1;
  t.answerCount = 4;
  t.correctAnswer = correct;
  t.answers[3] = correct;
  return t;
}

CPoziom Level(int number) {
  CPoziom l;
  l.number = number;
  return l;
}

// A task added as a record keeps where its line is and its key, through copies of its list;
// a task without a key takes no room for one.
TEST(LevelList, TasksKeepTheirOriginAndKey) {
  TaskList tasks;
  CZestaw keyed = Task("kota");
  keyed.fileLevel = 3;
  keyed.place = 7;
  keyed.key = 0xFEDCBA9876543210ULL;
  for (int i = 0; i < 3; ++i) {
    tasks.push_back(keyed);
    tasks.push_back(Task("psa"));
  }
  TaskList copy = tasks;
  copy.ShrinkToFit();
  for (const TaskList* list : {&tasks, &copy}) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const CZestaw t = (*list)[i];
      EXPECT_EQ(t.correctAnswer, i % 2 == 0 ? "kota" : "psa");
      EXPECT_EQ(t.key, i % 2 == 0 ? keyed.key : 0u);
      EXPECT_EQ(t.fileLevel, i % 2 == 0 ? 3 : 0);
      EXPECT_EQ(t.place, i % 2 == 0 ? 7 : 0);
    }
  }
  EXPECT_EQ(copy.HeldBytes(), 6 * sizeof(PackedTask) + 3 * (4 + 4 + sizeof keyed.key) + 3 * (3 + 3));
}

TEST(LevelList, AddsALevelOnlyWhenItsNumberIsNotYetHeld) {
  CVektorPoziomow v;
  v.AddLevel(Level(0));
  v.AddLevel(Level(1));
  v.AddLevel(Level(1));  // already held
  v.AddLevel(Level(0));
  v.AddLevel(Level(-1));
  ASSERT_EQ(v.size(), 2);
  EXPECT_EQ(v[0].number, 0);
  EXPECT_EQ(v[1].number, 1);
}

TEST(LevelList, TasksGoInByCopyAndOutByCopy) {
  CVektorPoziomow v;
  v.AddLevel(Level(0));
  v.AddLevel(Level(1));  // stays empty
  CZestaw t = Task("kota");
  EXPECT_TRUE(v.AddTask(0, t));
  t.correctAnswer = "changed";
  EXPECT_TRUE(v.AddTask(0, Task("psa")));
  for (int bad : {-1, 2}) {
    EXPECT_FALSE(v.AddTask(bad, t));
    EXPECT_EQ(v.TaskCount(bad), 0);
    EXPECT_EQ(v.RemainingCount(bad), 0);
    EXPECT_EQ(v.GetTask(0, bad).kind, 0);
  }
  EXPECT_EQ(v.TaskCount(0), 2);
  EXPECT_EQ(v.GetTask(0, 0).correctAnswer, "kota");
  EXPECT_EQ(v.GetTask(1, 0).correctAnswer, "psa");
  // A task index outside the level falls back to the first task.
  EXPECT_EQ(v.GetTask(2, 0).correctAnswer, "kota");
  EXPECT_EQ(v.GetTask(-5, 0).correctAnswer, "kota");
  // A level without tasks gives a fresh, empty task.
  const CZestaw empty = v.GetTask(0, 1);
  EXPECT_EQ(empty.kind, 0);
  EXPECT_EQ(empty.answerCount, 0);
  EXPECT_EQ(empty.correctAnswer, "");
}

TEST(LevelList, DrawnTasksAreRecordedAndCleared) {
  CVektorPoziomow v;
  v.AddLevel(Level(0));
  v.AddLevel(Level(1));
  for (int i = 0; i < 4; ++i) v.AddTask(0, Task("t" + std::to_string(i)));
  v.AddTask(1, Task("other"));

  v.MarkDrawn(0, 2);
  v.MarkDrawn(0, 0);
  EXPECT_TRUE(v.IsDrawn(2, 0));
  EXPECT_TRUE(v.IsDrawn(0, 0));
  EXPECT_FALSE(v.IsDrawn(1, 0));
  EXPECT_FALSE(v.IsDrawn(0, 1));  // levels keep their own records
  EXPECT_EQ(v.RemainingCount(0), 2);
  EXPECT_EQ(v.RemainingCount(1), 1);
  EXPECT_EQ((v[0].drawn), (std::vector<std::int32_t>{2, 0}));

  // No check for duplicates: the list holds the index twice.
  v.MarkDrawn(0, 2);
  EXPECT_EQ(v.RemainingCount(0), 1);

  v.ClearDrawn(0);
  EXPECT_TRUE(v[0].drawn.empty());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(v.IsDrawn(i, 0)) << i;
  EXPECT_EQ(v.RemainingCount(0), 4);

  // Invalid levels are left alone.
  v.MarkDrawn(5, 0);
  v.ClearDrawn(-1);
  EXPECT_FALSE(v.IsDrawn(0, 5));
}

TEST(LevelList, IsDrawnAgreesWithTheListForIndicesOutsideTheTasks) {
  CVektorPoziomow v;
  CPoziom pre = Level(0);
  pre.tasks = {Task("a"), Task("b")};
  pre.drawn = {1, 7};  // a level handed over with a record
  v.AddLevel(pre);
  EXPECT_TRUE(v.IsDrawn(1, 0));
  EXPECT_TRUE(v.IsDrawn(7, 0));
  EXPECT_FALSE(v.IsDrawn(0, 0));
  v.MarkDrawn(0, -3);
  EXPECT_TRUE(v.IsDrawn(-3, 0));
  // Index 2 marked before its task exists: drawn once the task arrives.
  v.MarkDrawn(0, 2);
  v.AddTask(0, Task("c"));
  EXPECT_TRUE(v.IsDrawn(2, 0));
  v.AddTask(0, Task("d"));
  EXPECT_FALSE(v.IsDrawn(3, 0));
  v.ClearDrawn(0);
  for (int i : {-3, 1, 2, 7}) EXPECT_FALSE(v.IsDrawn(i, 0)) << i;
  v.clear();
  EXPECT_EQ(v.size(), 0);
  EXPECT_FALSE(v.IsDrawn(1, 0));
}

// The texts of a level lie in one store that moves as it grows: every task must still read its
// own text after growing, copying, and giving back the reserve.
TEST(LevelList, TasksKeepTheirTextsAsTheStoreGrowsIsCopiedAndShrinks) {
  TaskList tasks;
  tasks.ReserveMore(10, 16);  // far too little: the store moves many times
  std::size_t text = 0;
  for (int i = 0; i < 300; ++i) {
    CZestaw t = Task("słowo" + std::to_string(i));
    t.lines[0] = std::string(static_cast<std::size_t>(i % 7), 'a');
    t.answers[0] = "x" + std::to_string(i);
    text += t.lines[0].size() + t.correctAnswer.size() + t.answers[0].size() + t.answers[3].size();
    tasks.push_back(t);
  }
  const auto check = [](const TaskList& list, const char* what) {
    ASSERT_EQ(list.size(), 300u) << what;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const CZestaw t = list[i];
      EXPECT_EQ(t.correctAnswer, "słowo" + std::to_string(i)) << what;
      EXPECT_EQ(t.lines[0], std::string(i % 7, 'a')) << what;
      EXPECT_EQ(t.answers[0], "x" + std::to_string(i)) << what;
      EXPECT_EQ(list.Field(i, PackedTask::kAnswers + 3), t.correctAnswer) << what;
    }
  };
  check(tasks, "grown");
  TaskList copy = tasks;
  tasks.clear();
  tasks.push_back(Task("inna"));  // written where the copy's first text was
  check(copy, "copied");
  copy.ShrinkToFit();
  check(copy, "shrunk");
  EXPECT_EQ(copy.HeldBytes(), 300 * sizeof(PackedTask) + text);
  EXPECT_EQ(tasks[0].correctAnswer, "inna");
}

}  // namespace
