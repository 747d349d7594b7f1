// The run controller without widgets: the run paths tick by tick, Esc and Pause in every state,
// the end of the training time and the level messages, through a view that records what it
// is asked to show.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/RunPathTraces.h"
#include "engine/RunController.h"
#include "platform/MessageService.h"
#include "tests/engine/EngineFixture.h"

namespace {

constexpr double kSecond = 1.0 / platform::kSecondsPerDay;

// Turns a status into the text used by the expected steps. The lookup uses at(), which throws for
// a status without an entry, so a new status has to be added here.
const std::map<BarStatus, std::string> kStatusTexts = {
    {BarStatus::Dobrze, "DOBRZE"},
    {BarStatus::Zle, "ŹLE"},
    {BarStatus::MinalCzas, "MINĄŁ CZAS"},
    {BarStatus::ProszePoprawic, "PROSZĘ POPRAWIĆ"},
    {BarStatus::PrawidloweWykonanie, "PRAWIDŁOWE WYKONANIE"},
    {BarStatus::None, ""},
};

// Shows nothing; keeps what a user would see now: the info line, the bar's status, the centre,
// the sounds of the tick, and whether the answer in the gap is right. It decides nothing: every
// call only records, and the grid's judgement is what the test sets.
class RecordingView : public IRunView {
 public:
  std::string info, status, levelMessage;
  std::vector<std::string> sounds;
  // These flags follow the last call that touched them, so a test reads what is on the screen now
  // and not what was shown earlier.
  bool centreShown = false, barShown = true, buttonsShown = false, cursorShown = false, clockRunningDown = false;
  // The first two are set by the tests and steer the answers of JudgeLines and ShowTask. The third
  // is only ever set, never cleared, by the view.
  bool answerRight = false, showFails = false, linesReopened = false;
  int tasksShown = 0, taskErrors = 0, prepared = 0, closes = 0, summaries = 0;
  int spinner = 1;

  void SetInfo(const std::string& text) override { info = text; }
  void SetSecInfo(const std::string&) override {}
  void HideCenterPanel() override { centreShown = false; }
  void ShowCenterPanel() override { centreShown = true; }
  // Several runs can share one view, so the centre and bar are put back to their starting state
  // here.
  void PrepareRun() override {
    ++prepared;
    centreShown = false;
    barShown = true;
  }
  void ClearTask() override { buttonsShown = cursorShown = false; }
  bool ShowTask() override {
    // Returns before anything changes, so tasksShown counts only tasks that really appeared and a
    // failed one leaves no buttons or cursor.
    if (showFails) return false;
    buttonsShown = cursorShown = true;
    ++tasksShown;
    return true;
  }
  void ShowTaskError() override { ++taskErrors; }
  void CloseRun() override { ++closes; }
  void ShowLevelMessage(const std::string& text) override { levelMessage = text; }
  void ShowSummary(const TRN_RESULTS&, platform::DayTime) override { ++summaries; }
  void HideSummary() override {}
  int LevelSpinnerPosition() const override { return spinner; }
  bool HasControlBar() const override { return true; }
  void ControlPanelShowStatus(BarStatus s) override { status = kStatusTexts.at(s); }
  void HideControlPanel() override { barShown = false; }
  void ShowControls(bool) override {}
  void ShowClock() override {}
  void SetClockFill(double) override {}
  void SetInfoRow(InfoRow, const std::string&) override {}
  void SetAnswerButtonsVisible(bool visible) override { buttonsShown = visible; }
  // Sounds pile up until a test clears the list, which is why the tests empty it before the tick
  // they look at.
  void PlaySound(const char* name, int) override { sounds.emplace_back(name); }
  bool JudgeLines(std::array<bool, 4>& lineOK) const override {
    // Only the first line is ever marked wrong; the others keep what the caller put in the array.
    if (!answerRight) lineOK[0] = false;
    return answerRight;
  }
  void ShowBigFrame(FrameMark) override {}
  void HideCursor() override { cursorShown = false; }
  void ReopenWrongLines(const std::array<bool, 4>&) override {
    buttonsShown = cursorShown = true;
    linesReopened = true;
  }
  void RevealCorrectAnswer() override { buttonsShown = false; }
  // Takes away the buttons and cursor as a handed-in answer would. The run-down flag stays set
  // until the controller calls StopClockRunDown.
  void StartTimeOut() override {
    clockRunningDown = true;
    buttonsShown = cursorShown = false;
  }
  void StopClockRunDown() override { clockRunningDown = false; }
  void HideTaskFrames() override {}
};

// Runs a real engine and controller against a fake settings page, a recording view and a clock
// that the tests move. Limits and switches are set on the page before StartRun, because the
// controller reads them when the run starts. After that a test acts by HandIn, Stop or TogglePause
// and lets time pass with Tick.
class RunControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetHostDirectory(dir.str());
    // A set clock makes every delay exact; time moves on only where a test advances it.
    platform::SetNowForTesting(platform::EncodeDateTime(2026, 12, 22, 10, 0, 0));
    engine = std::make_unique<CKormelandistavur>(page);
    // A fixed seed keeps the order of the drawn tasks the same from one test run to the next.
    engine->Seed(7);
    run = std::make_unique<RunController>(*engine, view);
    // Three sentence levels of ten tasks; the last is never played.
    for (int l = 0; l < 3; ++l) {
      CPoziom level;
      level.number = l;
      engine->levels.AddLevel(level);
      for (int t = 0; t < 10; ++t) engine->levels.AddTask(l, SentenceTask(std::to_string(l) + "." + std::to_string(t)));
    }
    engine->levelCount = {3, 3, 0};
    // From level 1 at tempo 1, sound on, no corrections, no time limits: each test turns on its own.
    page.items["CBSzybkosc"] = 0;
    page.checks["CkInformacjaSluchowa"] = true;
    page.checks["CkInformacjaWzrokowa"] = true;
    page.checks["CkLiczbaPoprawek"] = false;
    page.checks["CkCzasReakcji"] = false;
    page.checks["CkCzasTreningu"] = false;
  }
  // A limit in minutes on the page: "ECzasTreningu", "ECzasReakcji" or "ELiczbaPoprawek".
  void Limit(const char* box, const char* edit, int value) {
    page.checks[box] = true;
    page.texts[edit] = std::to_string(value);
  }
  void TrainingTime(int minutes) { Limit("CkCzasTreningu", "ECzasTreningu", minutes); }
  void ReactionTime(int minutes) { Limit("CkCzasReakcji", "ECzasReakcji", minutes); }
  void Corrections(int n) { Limit("CkLiczbaPoprawek", "ELiczbaPoprawek", n); }
  void LevelMessages() { page.checks["CkInformacjaZmianyPoziomu"] = true; }
  // The controller refers to the engine, so it goes first. The clock and the host directory are
  // global and would otherwise carry over into the next test.
  void TearDown() override {
    run.reset();
    engine.reset();
    platform::ResetClock();
    platform::SetHostDirectory("");
  }

  // The clock moves before the controller is called, so each tick sees the new second. Ticking
  // stops once the view was closed, since a closed run gets no more ticks.
  void Tick(int n = 1) {
    for (int i = 0; i < n && view.closes == 0; ++i) {
      platform::AdvanceSeconds(1);
      run->Tick();
    }
  }
  // Counts the closing tick too, and gives -1 when the limit passes without a close. The run must
  // still be open: on a closed one Tick does nothing and the result would be 1.
  int TicksToClose(int limit = 100) {
    for (int i = 1; i <= limit; ++i) {
      Tick();
      if (view.closes > 0) return i;
    }
    return -1;
  }
  // The opening instruction ticked through to the first task.
  void StartRun(int tempo = 1) {
    // Tempo 1 to 3 is item 0 to 2 of the list.
    page.items["CBSzybkosc"] = tempo - 1;
    // Has to be 0 before the loop below: with a close left over from an earlier run Tick would do
    // nothing, and the Starting state would never end.
    view.closes = 0;
    view.sounds.clear();
    run->Start();
    ASSERT_EQ(run->state(), RunState::Starting);
    EXPECT_EQ(view.info, "Proszę wybrać właściwy wyraz.");
    EXPECT_EQ(view.sounds, std::vector<std::string>{"Proszę wybrać właściwy wyraz.wav"});
    int ticks = 0;
    while (run->state() == RunState::Starting) {
      Tick();
      ++ticks;
    }
    // A countdown of n lasts n + 1 ticks, as the change comes on the tick after it has reached 0.
    // A countdown of 7, for example, ends on the eighth tick.
    EXPECT_EQ(ticks, DelayTicks(Delay::Opening, tempo) + 1);
    ASSERT_EQ(run->state(), RunState::Running);
    ASSERT_TRUE(run->TaskShown());
    EXPECT_TRUE(view.centreShown);
    view.sounds.clear();
  }
  void HandIn(bool right) {
    // Right or wrong comes from the view alone; the engine's task is only marked as filled in on
    // all its lines so that it can be handed in.
    view.answerRight = right;
    engine->task.filledCount = engine->task.lineCount;
    run->HandIn();
  }
  // Brings a tempo-1 run into the state; true when it got there.
  bool Reach(RunState state) {
    // Returns before StartRun, which would tick the opening to its end and leave this state
    // behind.
    if (state == RunState::Starting) {
      run->Start();
      return true;
    }
    // A limit is switched on only for the state that needs it. A wrong answer, for example, leads
    // to Correcting with one correction allowed and to AnswerPrompt with none.
    if (state == RunState::Correcting) Corrections(1);
    if (state == RunState::TimedOut) ReactionTime(1);
    if (state == RunState::TimeOver) TrainingTime(5);
    if (state == RunState::LevelMessage) LevelMessages();
    StartRun();
    switch (state) {
      case RunState::Paused: run->TogglePause(); break;
      // Only the clock jumps here; the controller notices the passed limit on the first tick of
      // the loop below.
      case RunState::TimedOut: platform::AdvanceSeconds(60); break;
      case RunState::Running: break;
      case RunState::Ending: run->Stop(); break;
      // The end of the training time is acted on after the current task, so an answer has to be
      // handed in as well.
      case RunState::TimeOver: platform::AdvanceSeconds(5 * 60); HandIn(true); break;
      // The pending change is planted instead of earned by playing a segment. It falls through to
      // the default, where this state hands in a right answer.
      case RunState::LevelMessage: engine->levelChange = 'C'; [[fallthrough]];
      // The three states named here follow a wrong answer. The others that arrive here lie on the
      // path of a right one.
      default: HandIn(state != RunState::Correcting && state != RunState::AnswerPrompt && state != RunState::ShowingAnswer);
    }
    // Stops on the first tick in the wanted state. Thirty ticks are the limit, so a state that is
    // never reached gives false instead of an endless loop.
    for (int i = 0; i < 30 && run->state() != state; ++i) Tick();
    return run->state() == state;
  }

  testfiles::TempDir dir;
  FakeSettingsPage page;
  RecordingView view;
  std::unique_ptr<CKormelandistavur> engine;
  std::unique_ptr<RunController> run;
};

// --- The paths of a task ---

class RunControllerPaths : public RunControllerTest, public ::testing::WithParamInterface<runpaths::PathCase> {};

TEST_P(RunControllerPaths, TicksStatesStatusesAndSounds) {
  using runpaths::Path;
  const runpaths::PathCase& c = GetParam();
  if (c.path == Path::Correction) Corrections(1);
  if (c.path == Path::TimeOut) ReactionTime(1);
  StartRun(c.tempo);
  // Kept to show at the end that a correction repeats the same task and does not draw a new one.
  const int taskIndex = engine->task.taskIndex;
  if (c.path == Path::TimeOut) {
    // Nothing is handed in and no tick is made, so the first expected step is the tick that finds
    // the limit passed.
    platform::AdvanceSeconds(60);
  } else {
    HandIn(c.path == Path::Right);
    // Handing in changes the state at once, without waiting for a tick, and closes the answer to
    // further input.
    EXPECT_EQ(run->state(), RunState::Evaluating);
    EXPECT_FALSE(view.buttonsShown);
    EXPECT_FALSE(view.cursorShown);
  }

  const std::vector<runpaths::Step> steps = runpaths::ParseSteps(c.steps);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Emptied before every tick, so a sound must come on exactly its own tick, and a step without
    // one must be silent.
    view.sounds.clear();
    Tick();
    EXPECT_EQ(run->state(), steps[i].state) << "tick " << i + 1;
    EXPECT_EQ(view.status, steps[i].status) << "tick " << i + 1;
    EXPECT_EQ(view.sounds, steps[i].sound.empty() ? std::vector<std::string>{} : std::vector<std::string>{steps[i].sound})
        << "tick " << i + 1;
  }

  const auto& records = engine->answerRecords;
  if (c.path == Path::Correction) {
    // The same task again, its lines open, the reaction time counted anew.
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(engine->task.taskIndex, taskIndex);
    EXPECT_EQ(engine->task.correctionCount, 1);
    EXPECT_TRUE(view.linesReopened);
    EXPECT_TRUE(view.buttonsShown && view.cursorShown);
    // The reaction time is now minus the task's start minus its pauses. Close to 0, within a
    // millisecond, means that it began again with the correction.
    EXPECT_NEAR((platform::Now() - engine->task.taskStartTime - engine->task.taskPauseTime) / kSecond, 0, 1e-3);
    return;
  }
  ASSERT_EQ(records.size(), 1u);
  // One tick is one second, so the number of steps tells the check how long the path took.
  runpaths::ExpectTaskRecord(records[0], c, steps.size());
  // The task just answered and the one that follows it: each of these paths ends with the next
  // task on the screen.
  EXPECT_EQ(view.tasksShown, 2);
  EXPECT_FALSE(view.clockRunningDown);
}

INSTANTIATE_TEST_SUITE_P(Tempi, RunControllerPaths, ::testing::ValuesIn(runpaths::kCases),
                         [](const ::testing::TestParamInfo<runpaths::PathCase>& info) {
                           return std::string(info.param.name);
                         });

// --- Esc and Pause in every state ---

const RunState kStates[] = {RunState::Starting,      RunState::Running,     RunState::Paused,
                            RunState::Evaluating,    RunState::Feedback,    RunState::BetweenTasks,
                            RunState::Correcting,    RunState::AnswerPrompt, RunState::ShowingAnswer,
                            RunState::TimedOut,      RunState::LevelMessage, RunState::Ending,
                            RunState::TimeOver};

class RunControllerStates : public RunControllerTest, public ::testing::WithParamInterface<RunState> {};

TEST_P(RunControllerStates, EscEndsTheRunOnceWithTheBreakMarked) {
  const RunState state = GetParam();
  ASSERT_TRUE(Reach(state)) << "reached " << run->state();
  run->Stop();
  // For Ending this is already the second Stop, as Reach made the first. TimeOver is closing by
  // itself, so one Stop cuts its wait short.
  if (state == RunState::Ending || state == RunState::TimeOver) {
    EXPECT_EQ(view.closes, 1) << "closes at once";
  } else {
    EXPECT_EQ(run->state(), RunState::Ending);
    EXPECT_EQ(view.info, "KONIEC TRENINGU");
    EXPECT_FALSE(view.centreShown);
    EXPECT_EQ(view.status, "");
    EXPECT_EQ(TicksToClose(), DelayTicks(Delay::Stop, 1) + 1);
  }
  // The break is marked even when Esc comes after the training time has run out, unlike the same
  // end left to its countdown.
  EXPECT_TRUE(run->userBreak());
  EXPECT_EQ(engine->CloseRun(run->userBreak()).UsrBreak, 1);
}

TEST_P(RunControllerStates, PauseActsOnlyWhileRunningOrPaused) {
  const RunState state = GetParam();
  // In these two states the key does act, and the next test follows it there.
  if (state == RunState::Running || state == RunState::Paused) return;
  ASSERT_TRUE(Reach(state)) << "reached " << run->state();
  // Compared afterwards because an ignored key must not restart or shorten the delay that is
  // running.
  const int countdown = run->countdown();
  run->TogglePause();
  EXPECT_EQ(run->state(), state);
  EXPECT_EQ(run->countdown(), countdown);
  EXPECT_EQ(engine->task.pauseCount, 0);
  EXPECT_EQ(view.summaries, 0);
}

INSTANTIATE_TEST_SUITE_P(All, RunControllerStates, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<RunState>& info) { return std::string(RunStateName(info.param)); });

TEST_F(RunControllerTest, PauseCountsAsPauseTimeAndShowsTheSummary) {
  TrainingTime(5);
  StartRun();
  run->TogglePause();
  EXPECT_EQ(run->state(), RunState::Paused);
  EXPECT_EQ(view.info, "PAUZA");
  EXPECT_FALSE(view.centreShown);
  EXPECT_EQ(view.summaries, 1);
  // The pause is measured as growth of the task's own pause time, apart from the run's total, and
  // both must grow by the same 600 seconds.
  const double before = engine->task.taskPauseTime;
  Tick(10 * 60);  // twice the training time, all of it paused
  EXPECT_NEAR((engine->pauseTimeTotal) / kSecond, 600, 1e-3);
  EXPECT_NEAR((engine->task.taskPauseTime - before) / kSecond, 600, 1e-3);
  run->TogglePause();
  EXPECT_EQ(run->state(), RunState::Running);
  EXPECT_TRUE(view.centreShown);
  EXPECT_FALSE(run->TrainingTimeOver()) << "the pause does not use up the training time";
  EXPECT_EQ(engine->task.pauseCount, 1);
}

TEST_F(RunControllerTest, ATempoOutsideTheTableCountsAsOne) {
  platform::ScopedMessageRecorder messages;
  for (int tempo : {0, 4, -1}) {
    // A list without a selection leaves the settings' tempo as it was.
    engine->properties.tempo = tempo;
    page.items["CBSzybkosc"] = -1;
    run->Start();
    // Start falls back to 1 for a tempo outside 1 to 3, and the countdown is already worked out
    // with the corrected value.
    EXPECT_EQ(run->tempo(), 1);
    EXPECT_EQ(run->countdown(), DelayTicks(Delay::Opening, 1));
  }
  run->SetTempo(3);
  EXPECT_EQ(run->tempo(), 3);
  // Unlike Start, SetTempo ignores a value outside the table and keeps the tempo in use: 3 stays 3
  // and does not become 1.
  run->SetTempo(0);  // the dialog closed without a choice
  EXPECT_EQ(run->tempo(), 3);
}

// --- The end of the training time and the level messages ---

TEST_F(RunControllerTest, TheTimeOverFollowsTheTaskWithoutRecordingIt) {
  TrainingTime(5);
  StartRun();
  platform::AdvanceSeconds(5 * 60);
  // Handed in after the limit. The task is still played to its end, but its answer must not reach
  // the records.
  HandIn(true);
  while (run->state() != RunState::TimeOver && run->state() != RunState::Running) Tick();
  // The loop above also stops at Running, so a missed end of the training time fails here instead
  // of ticking for ever.
  EXPECT_EQ(run->state(), RunState::TimeOver);
  EXPECT_TRUE(run->finished());
  EXPECT_FALSE(run->Answering());
  EXPECT_EQ(view.info, "MINĄŁ CZAS TRENINGU");
  EXPECT_TRUE(engine->answerRecords.empty());
  run->TogglePause();
  EXPECT_EQ(run->state(), RunState::TimeOver) << "no pause once finished";
  EXPECT_EQ(TicksToClose(), DelayTicks(Delay::TimeOver, 1) + 1);
  // The countdown closed the run without Esc, so no break is marked.
  EXPECT_EQ(engine->CloseRun(run->userBreak()).UsrBreak, 0);
}

TEST_F(RunControllerTest, WithoutATaskTheTrainingTimeStillEnds) {
  TrainingTime(5);
  StartRun();
  view.showFails = true;
  // With no task on the screen there is no end of a task to wait for, so the tick itself has to
  // watch the training time.
  run->ShowNextTask();  // the skip key, onto a task that cannot be shown
  ASSERT_FALSE(run->TaskShown());
  const double limit = engine->runStart + 5 * 60 * kSecond;
  // Four hundred ticks are more than the 300 seconds allowed, which bounds the loop if the end
  // never comes.
  for (int i = 0; i < 400 && run->state() == RunState::Running; ++i) Tick();
  EXPECT_EQ(run->state(), RunState::TimeOver);
  // The state must change on the tick that reaches the limit; one tick later would already be a
  // whole second off.
  EXPECT_NEAR(platform::Now(), limit, 0.5 * kSecond);
}

TEST_F(RunControllerTest, LevelMessagesLastTheirDelayThenTheNextTask) {
  struct Case {
    char change;
    const char* text;
  } const cases[] = {{'C', "Proszę poćwiczyć podobne zadania."},
                     {'N', "Następne zadania będą trudniejsze."},
                     {'P', "Następne zadania będą łatwiejsze."}};
  LevelMessages();
  // The delay depends on the tempo, so each message is timed at both ends of the table.
  for (int tempo : {1, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(1, c.change) + " tempo " + std::to_string(tempo));
      StartRun(tempo);
      engine->levelChange = c.change;
      HandIn(true);
      while (run->state() != RunState::LevelMessage) Tick();
      EXPECT_EQ(view.levelMessage, c.text);
      // Used up when the message is shown, or the same message would come again after the next
      // task.
      EXPECT_EQ(engine->levelChange, 0);
      int ticks = 0;
      while (run->state() == RunState::LevelMessage) {
        Tick();
        ++ticks;
        // On the last tick the next task brings the centre back, so it is checked only while the
        // message is still up.
        if (run->state() == RunState::LevelMessage) {
          EXPECT_FALSE(view.centreShown);
        }
      }
      EXPECT_EQ(ticks, DelayTicks(Delay::LevelMessage, tempo) + 1);
      EXPECT_EQ(run->state(), RunState::Running);
      EXPECT_TRUE(view.centreShown);
    }
  }
}

// --- The end of the level scale and a failed draw ---

TEST_F(RunControllerTest, TheEndOfTheLevelScaleEndsTheRunWithoutABreak) {
  StartRun(3);
  // Skipped tasks leave the segment empty: 0 %, a move down from the first level.
  for (int i = 0; i < 20 && run->state() == RunState::Running; ++i) run->ShowNextTask();
  // The loop above gives up after 20 skips; leaving it in Ending shows that the controller ended
  // the run by itself.
  EXPECT_EQ(run->state(), RunState::Ending);
  EXPECT_EQ(run->countdown(), 7) << "not divided by the tempo";
  EXPECT_EQ(view.info, "KONIEC TRENINGU");
  EXPECT_FALSE(view.centreShown);
  EXPECT_FALSE(view.barShown);
  EXPECT_EQ(view.status, "");
  EXPECT_EQ(view.taskErrors, 0);
  // Seven counted down and the closing tick after it, even though the run is at tempo 3.
  EXPECT_EQ(TicksToClose(), 8);
  EXPECT_FALSE(run->userBreak());
}

TEST_F(RunControllerTest, AFailedDrawIsReportedAndTheEndOfTheScaleStillComes) {
  StartRun();
  // A level beyond the material: the decision moves down onto a level that is not there.
  engine->properties.level = 5;
  // One call has to do both: report the task that could not be drawn and start the closing, so the
  // run does not stay open on an empty screen.
  run->ShowNextTask();
  EXPECT_EQ(view.taskErrors, 1);
  EXPECT_FALSE(run->TaskShown());
  EXPECT_EQ(run->state(), RunState::Ending);
  EXPECT_EQ(view.info, "KONIEC TRENINGU");
}

}  // namespace
