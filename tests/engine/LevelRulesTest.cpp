/*
 * Exercises how tasks are drawn and how the engine moves between levels. NextTask draws from the
 * current level while undrawn tasks remain; once they are used up it first lets DecideLevel judge
 * the answers collected since the last decision, then draws from the resulting level. Most tests
 * therefore build levels, empty the current one, add answers with a chosen share and ask for one
 * more task. The change is reported as 'N' for up, 'P' for down and 'C' for staying, with 0 while
 * nothing was decided. Levels count from 0 in the engine and from 1 on the settings page.
 */
#include <ostream>
#include <set>
#include <string>

#include "EngineFixture.h"

namespace {

// Draws every remaining task of the current level so that the next NextTask decides.
void UseUpLevel(CKormelandistavur& e) {
  // Held fixed so that the loop watches one list. While that list still has tasks, NextTask makes
  // no decision, so the level does not move under the loop.
  const int a = e.EffectiveLevel();
  while (e.levels.RemainingCount(a) > 0) e.NextTask(e.EffectiveLevel());
}

}  // namespace

TEST_F(EngineTest, EveryTaskOfALevelComesOnceBeforeTheLevelDecision) {
  BuildLevels(5, 4, 3);
  engine->properties.level = 2;
  std::set<int> seen;
  for (int i = 0; i < 3; ++i) {
    engine->NextTask(engine->EffectiveLevel());
    seen.insert(engine->task.taskIndex);
    EXPECT_EQ(engine->levelChange, 0);
    EXPECT_EQ(engine->task.correctAnswer, "dobrze2." + std::to_string(engine->task.taskIndex) + ",");
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));

  // The fourth decides first (no answers: 0 %, down) and draws from a fresh list.
  const TaskDraw what = engine->NextTask(engine->EffectiveLevel());
  EXPECT_TRUE(what.drawn);
  EXPECT_FALSE(what.endOfScale);
  EXPECT_EQ(what.levelChange, 'P');
  EXPECT_EQ(engine->levelChange, 'P');
  EXPECT_EQ(engine->properties.level, 1);
  EXPECT_EQ(engine->task.correctAnswer.rfind("dobrze1.", 0), 0u);
  EXPECT_EQ(engine->levels.RemainingCount(1), 2);
  EXPECT_EQ(engine->levels.RemainingCount(2), 3) << "the left level's list was cleared";
}

// The record is filled with leftovers first, so a field the draw forgets to reset would show. With
// two sentence levels, pair level 0 is index 2 of the whole list, hence the "2.0" in the texts.
TEST_F(EngineTest, DrawResetsTheTaskRecordAndCopiesTheTexts) {
  BuildLevels(2, 2, 1);
  engine->properties.materialPractice = true;
  engine->properties.category = 1;
  engine->properties.materialLevel = 0;
  engine->task.cursorCol = 0;
  engine->task.correctionCount = 2;
  engine->task.lines[1] = "stale";
  platform::AdvanceSeconds(30);
  engine->NextTask(engine->EffectiveLevel());

  const CCwiczenie& t = engine->task;
  EXPECT_EQ(t.cursorCol, 2);
  EXPECT_EQ(t.correctionCount, 0);
  EXPECT_EQ(t.lines[1], "");
  // Times are floating-point days, so they are compared with a tolerance; 1e-9 of a day is under a
  // tenth of a millisecond.
  EXPECT_NEAR(t.taskStartTime, platform::EncodeDateTime(2026, 12, 22, 10, 0, 30), 1e-9);
  EXPECT_EQ(t.kind, 2);
  EXPECT_EQ(t.taskIndex, 0);
  EXPECT_EQ(t.lineCount, 2);
  EXPECT_EQ(t.answerCount, 4);
  EXPECT_EQ(t.pairWords, (std::array<std::string, 4>{"kot2.0", "miauczy", "pies", ""}));
  EXPECT_EQ(t.lines[0], "");
  EXPECT_EQ(t.correctAnswer, "szczeka2.0");
  EXPECT_EQ(t.answers[3], "szczeka2.0");
}

struct ThresholdCase {
  int correct, total, lower, upper;
  char change;
  int level;  // from 0, started on 2
};

// gtest finds this overload through the argument's type and uses it to describe a failing case,
// which would otherwise appear as raw bytes.
void PrintTo(const ThresholdCase& c, std::ostream* os) {
  *os << c.correct << " of " << c.total << " with " << c.lower << "/" << c.upper;
}

class ThresholdTest : public EngineTest, public ::testing::WithParamInterface<ThresholdCase> {};

// Calls the decision directly, without using up the level first. Whatever the outcome, the answers
// are consumed; they become a recorded segment unless there were none.
TEST_P(ThresholdTest, SegmentShareMovesTheLevel) {
  const ThresholdCase c = GetParam();
  BuildLevels(5, 4, 3);
  engine->properties.level = 2;
  engine->properties.lowerThreshold = c.lower;
  engine->properties.upperThreshold = c.upper;
  AddAnswers(c.correct, c.total);

  EXPECT_TRUE(engine->DecideLevel());
  EXPECT_EQ(engine->levelChange, c.change);
  EXPECT_EQ(engine->properties.level, c.level);
  EXPECT_TRUE(engine->answerRecords.empty());
  EXPECT_EQ(engine->segments.size(), c.total > 0 ? 1u : 0u);
  if (c.level != 2) {
    EXPECT_EQ(page.texts["EPoziom"], std::to_string(c.level + 1));
    EXPECT_EQ(page.positions["UDPoziom"], c.level + 1);
  } else {
    // When the level stays, the settings page is not written to at all.
    EXPECT_TRUE(page.log.empty());
  }
}

// The level rises when the share is above the upper threshold minus 1 and falls when it is below
// the lower one. Fractions count: 159 of 200 is 79.5 %, above 79, so it rises, while exactly 79 %
// stays. In the last case 0 % is not below a lower threshold of 0, so even an empty segment keeps
// the level.
INSTANTIATE_TEST_SUITE_P(
    Shares, ThresholdTest,
    ::testing::Values(ThresholdCase{4, 5, 60, 80, 'N', 3},      // 80 %
                      ThresholdCase{3, 5, 60, 80, 'C', 2},      // 60 %
                      ThresholdCase{2, 5, 60, 80, 'P', 1},      // 40 %
                      ThresholdCase{159, 200, 60, 80, 'N', 3},  // 79.5 % > 79
                      ThresholdCase{79, 100, 60, 80, 'C', 2},   // 79 % is not above 79
                      ThresholdCase{119, 200, 60, 80, 'P', 1},  // 59.5 % < 60
                      ThresholdCase{0, 0, 60, 80, 'P', 1},      // empty segment: 0 %
                      ThresholdCase{0, 0, 0, 80, 'C', 2}));

struct EndCase {
  const char* name;
  bool material;
  int category, startLevel, correct, total;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndOfScaleTest : public EngineTest, public ::testing::WithParamInterface<EndCase> {};

// With five sentence and four pair levels the normal scale runs from 0 to 8, and pair practice
// from 0 to 3 within its own part.
TEST_P(EndOfScaleTest, MoveBeyondAnEndFinishesTheTraining) {
  const EndCase c = GetParam();
  BuildLevels(5, 4, 2);
  engine->properties.materialPractice = c.material;
  engine->properties.category = c.category;
  (c.material ? engine->properties.materialLevel : engine->properties.level) = c.startLevel;
  page.texts["EPoziomMaterial"] = std::to_string(c.startLevel + 1);
  UseUpLevel(*engine);
  page.log.clear();
  AddAnswers(c.correct, c.total);

  const TaskDraw what = engine->NextTask(engine->EffectiveLevel());
  EXPECT_TRUE(what.endOfScale);
  EXPECT_TRUE(what.drawn) << "the level it could not leave is drawn from all the same";
}

// The second case does move, from 7 to 8, and still ends the training, because arriving on the
// last level is enough. In the others the move would leave the scale: below 0, or above 3 in pair
// practice.
INSTANTIATE_TEST_SUITE_P(
    Ends, EndOfScaleTest,
    ::testing::Values(EndCase{"DownFromLevel0", false, 0, 0, 0, 3},
                      EndCase{"UpOntoTheLastLevel", false, 0, 7, 3, 3},
                      EndCase{"UpFromTheTopPairLevel", true, 1, 3, 3, 3},
                      EndCase{"DownFromSentenceLevel0", true, 0, 0, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, EndOfScaleKeepsTheLevelItCouldNotLeave) {
  BuildLevels(5, 4, 2);
  engine->properties.level = 7;
  UseUpLevel(*engine);
  AddAnswers(2, 2);
  engine->NextTask(engine->EffectiveLevel());
  // Moved onto the last level, which is shown and then ends the run.
  EXPECT_EQ(engine->properties.level, 8);
  EXPECT_EQ(page.texts["EPoziom"], "9");

  engine->properties.materialPractice = true;
  engine->properties.category = 1;
  engine->properties.materialLevel = 3;
  page.texts["EPoziomMaterial"] = "4";
  UseUpLevel(*engine);
  page.log.clear();
  AddAnswers(2, 2);
  engine->NextTask(engine->EffectiveLevel());
  EXPECT_EQ(engine->properties.materialLevel, 3);
  EXPECT_EQ(page.texts["EPoziomMaterial"], "4");
  // The box already shows 4, which is level 3 counted from 1, and its text is not written again;
  // the position and the speed entry are.
  EXPECT_EQ(page.log, (std::vector<std::string>{"SetPosition UDPoziomMaterial=4",
                                                "SetItemIndex CBSzybkosc=0"}));
}

struct SkipCase {
  int startLevel, correct;
  char change;
};

void PrintTo(const SkipCase& c, std::ostream* os) {
  *os << "from level " << c.startLevel << ", " << c.correct << " of 2 correct";
}

class LastSentenceLevelTest : public EngineTest, public ::testing::WithParamInterface<SkipCase> {};

// With five sentence levels the last one is index 4. Going up from 3 would land on it and goes on
// to 5; going down from 5 would land on it too and is sent back to 5. The second case therefore
// reports 'P' although the level ends where it began.
TEST_P(LastSentenceLevelTest, IsSkippedFromEitherSide) {
  const SkipCase c = GetParam();
  BuildLevels(5, 4, 2);
  engine->properties.level = c.startLevel;
  engine->properties.tempo = 3;
  UseUpLevel(*engine);
  page.log.clear();
  AddAnswers(c.correct, 2);

  const TaskDraw what = engine->NextTask(engine->EffectiveLevel());
  EXPECT_EQ(what.levelChange, c.change);
  EXPECT_FALSE(what.endOfScale);
  EXPECT_EQ(engine->levelChange, c.change);
  EXPECT_EQ(engine->properties.level, 5);
  EXPECT_EQ(page.positions["UDPoziom"], 6);
  EXPECT_EQ(page.texts["EPoziom"], "6");
  // The list counts from 0 while the tempo counts from 1, so tempo 3 selects entry 2.
  EXPECT_EQ(page.items["CBSzybkosc"], 2);
  EXPECT_EQ(engine->task.kind, 2);
  EXPECT_EQ(engine->task.correctAnswer.rfind("szczeka5.", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sides, LastSentenceLevelTest,
                         ::testing::Values(SkipCase{3, 2, 'N'}, SkipCase{5, 0, 'P'}));

// In a normal run index 4, the last of the five sentence levels, is not played, so the first
// request decides although none of its tasks has been drawn. The segment is empty and counts as 0
// %, which leads down to 3.
TEST_F(EngineTest, RunStartedOnTheLastSentenceLevelDecidesAtOnce) {
  BuildLevels(5, 4, 2);
  engine->properties.level = 4;
  engine->NextTask(engine->EffectiveLevel());
  EXPECT_EQ(engine->levelChange, 'P');
  EXPECT_EQ(engine->properties.level, 3);
  EXPECT_EQ(engine->task.correctAnswer.rfind("dobrze3.", 0), 0u);
  EXPECT_TRUE(engine->segments.empty()) << "an empty segment records nothing";

  // With no lower threshold the empty segment keeps the level, which is then skipped.
  engine->properties.level = 4;
  engine->properties.lowerThreshold = 0;
  engine->NextTask(engine->EffectiveLevel());
  EXPECT_EQ(engine->levelChange, 'C');
  EXPECT_EQ(engine->properties.level, 5);
  EXPECT_EQ(page.texts["EPoziom"], "6");
}

TEST_F(EngineTest, NoRepeatAcrossRunsUntilTheLevelIsUsedUp) {
  BuildLevels(5, 4, 6);
  page.texts["EPoziom"] = "3";
  std::set<int> seen;
  // Two runs share the six tasks, four in the first and two in the second, so a list cleared
  // between runs could bring a repeat in the second.
  for (int run = 0, tasks = 4; run < 2; ++run, tasks = 2) {
    ASSERT_TRUE(engine->SetPropertiesFromForm());
    engine->ResetRun();
    for (int i = 0; i < tasks; ++i) {
      engine->NextTask(engine->EffectiveLevel());
      EXPECT_TRUE(seen.insert(engine->task.taskIndex).second) << "repeated " << engine->task.taskIndex;
      EXPECT_EQ(engine->levelChange, 0);
    }
  }
  EXPECT_EQ(seen.size(), 6u);
  // The seventh request finds the list empty and has to decide.
  engine->NextTask(engine->EffectiveLevel());
  EXPECT_NE(engine->levelChange, 0);
}

// `index` is the position in the whole list. Pair levels come after the five sentence levels, so
// category 1 with material level 2 is 5 + 2 = 7.
struct MaterialCase {
  int category, materialLevel, index, kind;
};

void PrintTo(const MaterialCase& c, std::ostream* os) {
  *os << "category " << c.category << ", material level " << c.materialLevel;
}

class MaterialPracticeTest : public EngineTest, public ::testing::WithParamInterface<MaterialCase> {};

TEST_P(MaterialPracticeTest, DrawsFromTheChosenFileAndMovesWithinIt) {
  const MaterialCase c = GetParam();
  BuildLevels(5, 4, 2);
  engine->properties.materialPractice = true;
  engine->properties.category = c.category;
  engine->properties.materialLevel = c.materialLevel;
  // Differs from the material level under test, so a move applied to the wrong one of the two
  // would be noticed.
  engine->properties.level = 0;
  ASSERT_EQ(engine->EffectiveLevel(), c.index);
  engine->NextTask(engine->EffectiveLevel());
  EXPECT_EQ(engine->task.kind, c.kind);
  EXPECT_EQ(engine->levels.RemainingCount(c.index), 1);

  UseUpLevel(*engine);
  AddAnswers(2, 2);
  EXPECT_FALSE(engine->NextTask(engine->EffectiveLevel()).endOfScale);
  EXPECT_EQ(engine->levelChange, 'N');
  EXPECT_EQ(engine->properties.materialLevel, c.materialLevel + 1);
  EXPECT_EQ(engine->properties.level, 0) << "the normal level stays";
  // One step up, plus one because the page counts from 1: material level 3 becomes 4 and is shown
  // as 5.
  EXPECT_EQ(page.texts["EPoziomMaterial"], std::to_string(c.materialLevel + 2));
  EXPECT_EQ(page.positions["UDPoziomMaterial"], c.materialLevel + 2);
  // The move and the first draw from the new level happen in the same call, so one of its two
  // tasks is already gone.
  EXPECT_EQ(engine->levels.RemainingCount(c.index + 1), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, MaterialPracticeTest,
                         ::testing::Values(MaterialCase{0, 3, 3, 1},  // the last sentence level plays
                                           MaterialCase{1, 2, 7, 2}));

TEST_F(EngineTest, LevelWithoutTasksRaisesAndTheEngineStaysUsable) {
  BuildLevels(2, 2, 2);
  CPoziom empty;
  empty.number = 4;
  engine->levels.AddLevel(empty);
  // Two sentence levels and three pair levels, the third being the empty one at index 4.
  engine->levelCount = {5, 2, 3};
  EXPECT_THROW(engine->DrawTask(4), EngineError);
  EXPECT_THROW(engine->DrawTask(-1), EngineError);
  EXPECT_THROW(engine->DrawTask(99), EngineError);

  // A level beyond the material: the decision ends the run, and the draw fails without hiding
  // that end.
  engine->properties.level = 99;
  const TaskDraw what = engine->NextTask(engine->EffectiveLevel());
  EXPECT_TRUE(what.endOfScale);
  EXPECT_FALSE(what.drawn);
  // A decision that lands on the empty level: its error leaves the draw.
  engine->properties.materialPractice = true;
  engine->properties.category = 1;
  // Material level 3 points to index 2 + 3 = 5, just past the end. With no answers the decision
  // goes down one, to index 4, which exists but holds no tasks.
  engine->properties.materialLevel = 3;
  EXPECT_THROW(engine->NextTask(engine->EffectiveLevel()), EngineError);
  engine->properties.materialPractice = false;

  // Back on a level that has tasks, the same engine draws normally, so the errors above left
  // nothing behind that blocks it.
  engine->properties.level = 0;
  engine->NextTask(engine->EffectiveLevel());
  EXPECT_EQ(engine->task.kind, 1);
  EXPECT_GE(engine->task.taskIndex, 0);
}

TEST_F(EngineTest, LevelsLargerThanTheClassicGeneratorAreUsedUp) {
  // A generator of 0..32767 could never reach the upper tasks and would redraw forever.
  constexpr int kTasks = 40000;
  engine->levels.clear();
  CPoziom level;
  engine->levels.AddLevel(level);
  for (int t = 0; t < kTasks; ++t) engine->levels.AddTask(0, SentenceTask(std::to_string(t)));
  engine->levelCount = {1, 1, 0};
  // The one level is also the last sentence level, which a normal run passes over; material
  // practice plays it.
  engine->properties.materialPractice = true;
  std::vector<bool> seen(kTasks);
  for (int i = 0; i < kTasks; ++i) {
    engine->NextTask(0);
    // Stops at the first repeat. After 40000 draws without one, each index has come up exactly
    // once.
    ASSERT_FALSE(seen[static_cast<std::size_t>(engine->task.taskIndex)]);
    seen[static_cast<std::size_t>(engine->task.taskIndex)] = true;
  }
  EXPECT_EQ(engine->levels.RemainingCount(0), 0);
  EXPECT_EQ(engine->levelChange, 0);
}
