// The task's paths through the run states on the training form, tick by tick, for each tempo,
// then the record of the task and what the grid shows.
#include "common/RunPathTraces.h"
#include "tests/screen/ScreenFixture.h"

namespace screentest {
namespace {

using runpaths::kCases;
using runpaths::ParseSteps;
using runpaths::Path;
using runpaths::PathCase;
using runpaths::Step;

class RunPathsTest : public ScreenTest, public ::testing::WithParamInterface<PathCase> {};

// Each case is a list of steps, one for each tick after the hand-in or the lapse of time. A step
// names the state, the status text and the sound that its tick must leave behind.
TEST_P(RunPathsTest, TicksStatesStatusesAndSounds) {
  const PathCase& c = GetParam();
  PlainSettings(c.tempo);
  // One correction is allowed, so the single wrong answer leads back to the same task instead of
  // on to the right answer.
  if (c.path == Path::Correction) {
    Check("CkLiczbaPoprawek", true);
    SetField("ELiczbaPoprawek", 1);
  }
  if (c.path == Path::TimeOut) {
    Check("CkCzasReakcji", true);
    SetField("ECzasReakcji", 1);
  }
  StartRun();
  // Kept from before the answer, to tell the same task given again from a new one.
  const int taskIndex = Task().taskIndex;

  if (c.path == Path::TimeOut) {
    // Moves the clock past the one-minute reaction time without a tick. The first step of the list
    // is then the tick that notices it, so there is no Evaluating state to check here.
    platform::AdvanceSeconds(60);
  } else {
    AnswerAndHandIn(c.path == Path::Right);
    EXPECT_EQ(State(), RunState::Evaluating);
    EXPECT_FALSE(ButtonShown("PTak"));
    EXPECT_FALSE(form->SKursor->isVisible());
  }

  const std::vector<Step> steps = ParseSteps(c.steps);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Emptied before each tick, so that a sound is charged to the tick that played it and the
    // opening prompt is left out.
    sounds.calls.clear();
    Tick();
    const std::vector<std::string> played = Played();
    EXPECT_EQ(State(), steps[i].state) << "tick " << i + 1;
    EXPECT_EQ(Status(), steps[i].status) << "tick " << i + 1;
    // A step has at most one sound. An empty name means the tick must be silent, so a second or
    // stray sound fails too.
    EXPECT_EQ(played, steps[i].sound.empty() ? std::vector<std::string>{} : std::vector<std::string>{steps[i].sound})
        << "tick " << i + 1;
  }

  const auto& records = form->engine().answerRecords;
  if (c.path == Path::Correction) {
    // The same task again, the wrong answer taken out, the reaction time counted anew.
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(Task().taskIndex, taskIndex);
    EXPECT_EQ(Task().correctionCount, 1);
    EXPECT_EQ(Task().filledCount, 0);
    EXPECT_EQ(Task().cursorCol, 2);
    EXPECT_TRUE(ButtonShown("PTak") && ButtonShown("PNie") && ButtonShown("PGotowe"));
    // Times are kept in days, so the difference is multiplied up to seconds. Start plus pauses
    // must equal the present moment: none of the time spent on the wrong answer is carried over.
    EXPECT_NEAR((platform::Now() - Task().taskStartTime - Task().taskPauseTime) * platform::kSecondsPerDay, 0, 1e-3);
    return;
  }
  // ASSERT, because the next line reads the first record.
  ASSERT_EQ(records.size(), 1u);
  runpaths::ExpectTaskRecord(records[0], c, steps.size());
  EXPECT_EQ(State(), RunState::Running);
  EXPECT_TRUE(ButtonShown("PGotowe"));
}

class FeedbackTest : public ScreenTest {};

TEST_F(FeedbackTest, WithoutVisualAndSoundFeedbackNoStatusAndNoSound) {
  PlainSettings(1);
  Check("CkInformacjaWzrokowa", false);
  Check("CkInformacjaSluchowa", false);
  MakeForm();
  form->show();
  // Both answers are given in one run, the right one first, so the second pass also shows that the
  // frame's colour does not stick.
  for (bool right : {true, false}) {
    while (State() != RunState::Running) Tick();
    AnswerAndHandIn(right);
    // Two ticks after the hand-in the feedback is up; five more take the right answer's pass on to
    // the next task.
    Tick(2);
    EXPECT_EQ(State(), RunState::Feedback);
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(ButtonShown("PGotowe")) << "hidden since the hand-in";
    // The frame still tells right from wrong.
    EXPECT_EQ(form->SDuzaRamka->penColor(), right ? QColor(0x59, 0xB3, 0x2F) : QColor(0xFF, 0, 0));
    Tick(5);
  }
  // The list was not emptied during the run, so this covers the opening instruction as well as
  // both answers.
  EXPECT_TRUE(Played().empty());
}

TEST_F(FeedbackTest, ThreeCorrectionsThenTheAnswer) {
  PlainSettings(2);
  Check("CkLiczbaPoprawek", true);
  SetField("ELiczbaPoprawek", 3);
  StartRun();
  const int taskIndex = Task().taskIndex;
  // After each of the three wrong answers the run comes back to the same task with the count one
  // higher.
  for (int wrong = 1; wrong <= 3; ++wrong) {
    AnswerAndHandIn(false);
    while (State() != RunState::Running) Tick();
    EXPECT_EQ(Task().taskIndex, taskIndex);
    EXPECT_EQ(Task().correctionCount, wrong);
  }
  // The fourth wrong answer finds no correction left, so the run goes on to the answer prompt, and
  // the whole series makes a single record.
  AnswerAndHandIn(false);
  while (State() == RunState::Evaluating || State() == RunState::Feedback) Tick();
  EXPECT_EQ(State(), RunState::AnswerPrompt);
  while (State() != RunState::Running) Tick();
  ASSERT_EQ(form->engine().answerRecords.size(), 1u);
  EXPECT_EQ(form->engine().answerRecords[0].correctionsUsed, 3);
  EXPECT_FALSE(form->engine().answerRecords[0].isCorrect);
}

TEST_F(FeedbackTest, TheTimeOutRunsTheClockDownIn51Steps) {
  PlainSettings(1);
  Check("CkCzasReakcji", true);
  SetField("ECzasReakcji", 1);
  StartRun();
  platform::AdvanceSeconds(60);
  Tick();
  ASSERT_EQ(State(), RunState::TimedOut);
  EXPECT_TRUE(Task().timedOut);
  EXPECT_EQ(Info(), "");
  EXPECT_FALSE(form->SKursor->isVisible());
  ASSERT_TRUE(form->TimerOpoznienie->isActive());
  // The same timer serves two purposes: 15 ms steps for the falling clock here and the 200 ms
  // key-repeat lock otherwise. The old interval must be back before keys are taken again.
  EXPECT_EQ(form->TimerOpoznienie->interval(), 15);
  for (int step = 1; step <= 50; ++step) {
    // The handler is called directly, so the steps are counted without waiting for real time. Each
    // takes 0.02 off: 0.5 is left after 25 steps and 0 after 50, give or take float rounding.
    Drive(*form).TimerOpoznienieTimer();
    EXPECT_NEAR(Bar().clock->fill(), 1.0 - 0.02 * step, 1e-4) << step;
    ASSERT_TRUE(form->TimerOpoznienie->isActive());
  }
  // The 50th step leaves the timer running with a rest that may be a rounding error. The 51st sets
  // the clock to exactly 0 and stops the timer.
  Drive(*form).TimerOpoznienieTimer();
  EXPECT_EQ(Bar().clock->fill(), 0.0f);
  EXPECT_FALSE(form->TimerOpoznienie->isActive());
  while (State() == RunState::TimedOut) Tick();
  EXPECT_EQ(form->TimerOpoznienie->interval(), 200) << "the key-repeat lock again";
}

// The case's own name becomes the test's name, so the names in kCases must be unique and made of
// characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Tempi, RunPathsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screentest
