// The run's start, its ends (Esc in every state, time over, the end of the level scale, material
// not loaded), pausing in every state, the level messages and the keys that are switched off.
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>

#include "components/InfoPanel.h"
#include "tests/screen/ScreenFixture.h"

namespace screentest {
namespace {

using Form = TKormelandistavurMainForm;

class RunStatesTest : public ScreenTest {
 protected:
  // Brings a tempo-1 run into the state; true when it got there.
  bool Reach(RunState state) {
    // Each case adds its own settings to the plain ones before it starts the run, because the run
    // takes its settings at the start.
    PlainSettings(1);
    switch (state) {
      case RunState::Starting:
        // Shown without StartRun, which would already have gone through the opening to the first
        // task.
        MakeForm();
        form->show();
        break;
      case RunState::Running:
        StartRun();
        break;
      case RunState::Paused:
        StartRun();
        Drive(*form).FormKeyDown(platform::kKeyPause);
        break;
      case RunState::Evaluating:
        StartRun();
        AnswerAndHandIn(true);
        break;
      case RunState::Feedback:
        StartRun();
        AnswerAndHandIn(true);
        // Tick counts run from the hand-in at tempo 1: after 2 the feedback is shown, after 6 the
        // task is over, and the 7th moves on to what comes next.
        Tick(2);
        break;
      case RunState::BetweenTasks:
        StartRun();
        AnswerAndHandIn(true);
        Tick(6);
        break;
      case RunState::Correcting:
        // With corrections allowed, the sixth tick after a wrong answer leads to Correcting; the
        // same six ticks without them lead to AnswerPrompt.
        Check("CkLiczbaPoprawek", true);
        StartRun();
        AnswerAndHandIn(false);
        Tick(6);
        break;
      case RunState::AnswerPrompt:
        StartRun();
        AnswerAndHandIn(false);
        Tick(6);
        break;
      case RunState::ShowingAnswer:
        StartRun();
        AnswerAndHandIn(false);
        // One tick more than for the prompt.
        Tick(7);
        break;
      case RunState::TimedOut:
        Check("CkCzasReakcji", true);
        SetField("ECzasReakcji", 1);
        StartRun();
        platform::AdvanceSeconds(60);
        Tick();
        break;
      case RunState::TimeOver:
        SetField("ECzasTreningu", 5);
        StartRun();
        AnswerAndHandIn(true);
        // The five minutes pass after the hand-in. Training time is looked at when the task is
        // over, so the message comes with the seventh tick and not at once.
        platform::AdvanceSeconds(5 * 60);
        Tick(7);
        break;
      case RunState::LevelMessage:
        Check("CkInformacjaZmianyPoziomu", true);
        StartRun();
        AnswerAndHandIn(true);
        // The indicator is set by hand, which brings up the message without playing through enough
        // tasks for a real decision on the level.
        form->engine().levelChange = 'C';
        Tick(7);
        break;
      case RunState::Ending:
        StartRun();
        Drive(*form).FormKeyDown(platform::kKeyEscape);
        break;
      default:  // states this test does not walk into
        break;
    }
    // The steps above are not trusted blindly: callers assert this result, so a change in the tick
    // counts shows up as a state not reached.
    return State() == state;
  }
};

// --- The start ---

TEST_F(RunStatesTest, OpeningInstructionThenFirstTask) {
  PlainSettings(1);
  MakeForm();
  form->show();
  EXPECT_TRUE(form->TimerSec->isActive());
  EXPECT_EQ(State(), RunState::Starting);
  EXPECT_EQ(Info(), "Proszę wybrać właściwy wyraz.");
  EXPECT_FALSE(form->CenterPanel->isVisible());
  EXPECT_TRUE(Bar().isVisible());
  EXPECT_EQ(Status(), "");
  ASSERT_EQ(Played(), std::vector<std::string>{"Proszę wybrać właściwy wyraz.wav"});
  EXPECT_EQ(sounds.calls.back().flags & 1, 1) << "the prompt plays without waiting";

  // 5 / tempo + 1 ticks at tempo 1.
  Tick(5);
  EXPECT_EQ(State(), RunState::Starting);
  Tick();
  EXPECT_EQ(State(), RunState::Running);
  EXPECT_TRUE(form->CenterPanel->isVisible());
  EXPECT_TRUE(ButtonShown("PTak") && ButtonShown("PNie") && ButtonShown("PGotowe"));
  // Column 2, row 0 is the first answer, where the cursor starts in each task.
  EXPECT_EQ(Task().cursorCol, 2);
  EXPECT_EQ(Task().cursorRow, 0);
  EXPECT_TRUE(form->SKursor->isVisible());
  // The first task's clock starts with it.
  EXPECT_EQ(Task().taskPauseTime, 0);
  // Exact equality is possible because the test clock stands still between ticks.
  EXPECT_EQ(Task().taskStartTime, platform::Now());
}

// The division is in whole numbers: 5 / 1 + 1 = 6 ticks, 5 / 2 + 1 = 3 and 5 / 3 + 1 = 2.
TEST_F(RunStatesTest, OpeningLastsByTempo) {
  for (int tempo : {1, 2, 3}) {
    SCOPED_TRACE(tempo);
    form.reset();
    PlainSettings(tempo);
    MakeForm();
    form->show();
    int ticks = 0;
    // The bound of 20 lets the test fail instead of hanging should the opening never end.
    while (State() == RunState::Starting && ticks < 20) {
      Tick();
      ++ticks;
    }
    EXPECT_EQ(ticks, 5 / tempo + 1);
    // The run is brought to its proper end before the next pass throws the form away.
    Drive(*form).FormKeyDown(platform::kKeyEscape);
    TicksToClose();
  }
}

TEST_F(RunStatesTest, MaterialNotLoadedClosesAtOnceWithOneRecord) {
  testfiles::WriteBytes(dir.file("qev_Kormelandistavur.dat"), BuildTestArchive(kSentences, ""));
  form = std::make_unique<TKormelandistavurMainForm>(*settings);
  EXPECT_TRUE(form->loadFailed);
  form->resultsCallback = &CaptureResults;
  // Nothing here ticks or presses a key, so the call returns only because the form closes by
  // itself.
  form->ShowModal();
  EXPECT_FALSE(form->running());
  EXPECT_FALSE(form->isVisible());
  // A run that could not begin still reports to the caller, with a total of 0.
  ASSERT_EQ(DeliveredRecords().size(), 1u);
  EXPECT_EQ(DeliveredRecords()[0].record.Total, 0);

  // Shown directly, it closes as soon as the window has finished showing.
  form->show();
  // The closing waits in the event queue, so events must be processed before its effect can be
  // seen.
  QApplication::processEvents();
  EXPECT_FALSE(form->running());
  EXPECT_EQ(DeliveredRecords().size(), 2u);
}

TEST_F(RunStatesTest, ShowModalFillsTheScreenAndReturnsAfterTheCallback) {
  PlainSettings(1);
  MakeForm();
  int ticks = 0;
  QRect shown;
  // ShowModal blocks, so the steps that end the run are queued beforehand and run inside its event
  // loop. The locals captured by reference stay alive because this function is still waiting in
  // the call.
  QTimer::singleShot(0, form.get(), [&] {
    shown = form->geometry();
    Drive(*form).FormKeyDown(platform::kKeyEscape);
    ticks = TicksToClose();
  });
  form->ShowModal();
  EXPECT_EQ(shown, QGuiApplication::primaryScreen()->geometry());
  // The closing message lasts 7 / 1 + 1 = 8 ticks.
  EXPECT_EQ(ticks, 8);
  ASSERT_EQ(DeliveredRecords().size(), 1u);
  EXPECT_EQ(DeliveredRecords()[0].record.UsrBreak, 1);
  EXPECT_FALSE(form->isVisible());
  // The record was reset after the callback.
  EXPECT_EQ(form->engine().results.LevelStart, 100);
}

TEST_F(RunStatesTest, ASecondRunStartsCleanAndDeliversItsOwnRecord) {
  PlainSettings(1);
  StartRun();
  // The first run is left in a mess on purpose: a wrong answer, its feedback under way and a break
  // by the user. None of it may show in the second run.
  AnswerAndHandIn(false);
  Tick(3);
  Drive(*form).FormKeyDown(platform::kKeyEscape);
  TicksToClose();
  ASSERT_EQ(DeliveredRecords().size(), 1u);

  // The same form object is shown again, so whatever the start of a run does not reset would still
  // be there.
  form->show();
  ASSERT_EQ(State(), RunState::Starting);
  EXPECT_FALSE(form->run().finished());
  EXPECT_FALSE(form->run().userBreak());
  EXPECT_EQ(Info(), "Proszę wybrać właściwy wyraz.");
  while (State() == RunState::Starting) Tick();
  EXPECT_EQ(Status(), "");
  // Neither the green of a right answer nor the red of the wrong one that ended the first run.
  EXPECT_EQ(form->SDuzaRamka->penColor(), QColor(0xFC, 0xE9, 0x03));
  EXPECT_TRUE(ButtonShown("PTak"));
  AnswerAndHandIn(true);
  // Seven ticks carry the task to its end, so that it is recorded before the window is closed.
  Tick(7);
  form->close();
  ASSERT_EQ(DeliveredRecords().size(), 2u);
  // One answer, not two: the first run's wrong answer belongs to the record already delivered.
  EXPECT_EQ(DeliveredRecords()[1].record.Total, 1);
  EXPECT_EQ(DeliveredRecords()[1].record.Correct, 1);
  // Closing the window does not count as a break by the user, and the mark left by Esc in the
  // first run has been cleared.
  EXPECT_EQ(DeliveredRecords()[1].record.UsrBreak, 0);
}

TEST_F(RunStatesTest, AMaterialLevelThatIsNoNumberIsReportedAndTheRunStarts) {
  PlainSettings(1);
  Control<QLineEdit>("EPoziomMaterial")->setText(QStringLiteral("x"));
  StartRun();
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Kormelandistavur - Błąd w funkcji SetPropertiesFromForm().");
  // Despite the message a complete task with its four answers is there, and the run can be ended
  // as usual.
  EXPECT_EQ(Task().answerCount, 4);
  Drive(*form).FormKeyDown(platform::kKeyEscape);
  EXPECT_EQ(TicksToClose(), 8);
}

// --- Esc ---

struct EscCase {
  // The state in which Esc is pressed, as Reach() brings it about.
  RunState state;
  int ticksToClose;  // 0: closes at once
};

class EscTest : public RunStatesTest, public ::testing::WithParamInterface<EscCase> {};

// From most states Esc leads to the closing message and the run ends some ticks later. In Ending
// and TimeOver such a message is already up, so Esc closes the form straight away. Either way
// there is one record, marked as a break by the user.
TEST_P(EscTest, EndsTheRunWithOneRecord) {
  const EscCase c = GetParam();
  ASSERT_TRUE(Reach(c.state)) << "reached " << State();
  Drive(*form).FormKeyDown(platform::kKeyEscape);
  if (c.ticksToClose == 0) {
    EXPECT_FALSE(form->running());
  } else {
    EXPECT_EQ(State(), RunState::Ending);
    EXPECT_EQ(Info(), "KONIEC TRENINGU");
    EXPECT_FALSE(form->CenterPanel->isVisible());
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(form->infoPanel->isVisible());
    EXPECT_EQ(TicksToClose(), c.ticksToClose);
  }
  // Counted after closing: the record is handed over when the form closes, not when Esc is
  // pressed.
  ASSERT_EQ(DeliveredRecords().size(), 1u);
  EXPECT_EQ(DeliveredRecords()[0].record.UsrBreak, 1);
  EXPECT_FALSE(form->TimerSec->isActive());
  EXPECT_TRUE(form->markLabels[0].isNull()) << "the marking labels go with the run";
  // Nothing closes twice.
  Drive(*form).FormKeyDown(platform::kKeyEscape);
  form->close();
  Tick(10);
  EXPECT_EQ(DeliveredRecords().size(), 1u);
}

// All cases run at tempo 1, where the closing message takes 7 / 1 + 1 = 8 ticks. For Ending,
// Reach() has already pressed Esc once, so the test's own press is the second.
INSTANTIATE_TEST_SUITE_P(States, EscTest,
                         ::testing::Values(EscCase{RunState::Starting, 8}, EscCase{RunState::Running, 8},
                                           EscCase{RunState::Paused, 8}, EscCase{RunState::Evaluating, 8},
                                           EscCase{RunState::Feedback, 8}, EscCase{RunState::BetweenTasks, 8},
                                           EscCase{RunState::Correcting, 8}, EscCase{RunState::AnswerPrompt, 8},
                                           EscCase{RunState::ShowingAnswer, 8}, EscCase{RunState::TimedOut, 8},
                                           EscCase{RunState::LevelMessage, 8}, EscCase{RunState::Ending, 0},
                                           EscCase{RunState::TimeOver, 0}),
                         [](const ::testing::TestParamInfo<EscCase>& info) {
                           // Puts the state into the test's name, so that a failure tells where
                           // Esc was pressed.
                           return std::string(RunStateName(info.param.state));
                         });

// In whole numbers: 7 / 2 + 1 = 4 ticks at tempo 2 and 7 / 3 + 1 = 3 at tempo 3.
TEST_F(RunStatesTest, EscLastsSevenByTempo) {
  for (int tempo : {2, 3}) {
    SCOPED_TRACE(tempo);
    form.reset();
    PlainSettings(tempo);
    StartRun();
    Drive(*form).FormKeyDown(platform::kKeyEscape);
    EXPECT_EQ(TicksToClose(), 7 / tempo + 1);
  }
}

// Closing the window skips the Ending state and its message. The record comes at once and, unlike
// after Esc, without the user break mark.
TEST_F(RunStatesTest, WindowCloseDeliversTheRecordOnce) {
  PlainSettings(1);
  StartRun();
  form->close();
  EXPECT_FALSE(form->running());
  ASSERT_EQ(DeliveredRecords().size(), 1u);
  EXPECT_EQ(DeliveredRecords()[0].record.UsrBreak, 0);
}

// --- Pause ---

class PauseKeyTest : public RunStatesTest, public ::testing::WithParamInterface<RunState> {};

// What could change is noted before the key is pressed and compared afterwards. An unchanged
// countdown means that the message shown is neither cut short nor prolonged.
TEST_P(PauseKeyTest, DoesNothingOutsideRunningAndPaused) {
  const RunState state = GetParam();
  ASSERT_TRUE(Reach(state));
  const int countdown = form->run().countdown();
  const bool centre = form->CenterPanel->isVisible();
  Drive(*form).FormKeyDown(platform::kKeyPause);
  EXPECT_EQ(State(), state);
  EXPECT_EQ(form->run().countdown(), countdown);
  EXPECT_EQ(form->CenterPanel->isVisible(), centre);
  EXPECT_FALSE(form->infoPanel->isVisible());
  EXPECT_EQ(Task().pauseCount, 0);
}

// These are the states Reach() can bring about, less Running and Paused, the two in which the key
// works.
INSTANTIATE_TEST_SUITE_P(States, PauseKeyTest,
                         ::testing::Values(RunState::Starting, RunState::Evaluating, RunState::Feedback, RunState::BetweenTasks,
                                           RunState::Correcting, RunState::AnswerPrompt, RunState::ShowingAnswer,
                                           RunState::TimedOut, RunState::LevelMessage, RunState::Ending, RunState::TimeOver),
                         [](const ::testing::TestParamInfo<RunState>& info) { return std::string(RunStateName(info.param)); });

// Follows one run on the test clock, a second for each tick. The reaction time (1 minute) and the
// training time (5 minutes) are both shorter than the 10 minutes of pause, so counting the pause
// in either of them would end the task or the run.
TEST_F(RunStatesTest, PauseFreezesReactionTimeWorkingTimeAndTrainingTime) {
  PlainSettings(1);
  Check("CkCzasReakcji", true);
  SetField("ECzasReakcji", 1);
  SetField("ECzasTreningu", 5);
  Control<QComboBox>("CBInfoPanel")->setCurrentIndex(2);
  StartRun();
  // One right answer first, so that the summary has something to count.
  AnswerAndHandIn(true);
  Tick(7);
  ASSERT_EQ(State(), RunState::Running);
  // The opening took 6 ticks and the first task 7, so the second task began at 13 s; 20 more make
  // the 33 s expected below.
  Tick(20);
  const std::string worked = Bar().infoValues[2]->text().toStdString();
  const std::string left = Bar().infoValues[3]->text().toStdString();
  EXPECT_EQ(worked, "00:00:33");  // since the form was shown, less this task's pauses

  Drive(*form).FormKeyDown(platform::kKeyPause);
  EXPECT_EQ(State(), RunState::Paused);
  EXPECT_EQ(Info(), "PAUZA");
  EXPECT_FALSE(form->CenterPanel->isVisible());
  ASSERT_TRUE(form->infoPanel->isVisible());
  EXPECT_EQ(form->infoPanel->correct->text().toStdString(), "1");
  EXPECT_EQ(form->infoPanel->startLevel->text().toStdString(), "1");
  EXPECT_EQ(form->engine().results.LevelStart, 1);

  // Ten minutes of pause: past the reaction time and the training time, yet neither falls due.
  Tick(600);
  // Being in Paused still, after 600 ticks, shows that ticks go on arriving but bring nothing to
  // its end.
  EXPECT_EQ(State(), RunState::Paused);
  EXPECT_EQ(Bar().infoValues[2]->text().toStdString(), worked);
  // The total is kept in days, like the other times, and is converted to seconds here.
  EXPECT_NEAR(form->engine().pauseTimeTotal * platform::kSecondsPerDay, 600, 1e-3);

  Drive(*form).FormKeyDown(platform::kKeyPause);
  EXPECT_EQ(State(), RunState::Running);
  EXPECT_FALSE(form->infoPanel->isVisible());
  EXPECT_TRUE(form->CenterPanel->isVisible());
  Tick();
  EXPECT_EQ(State(), RunState::Running) << "the reaction time stood still";
  // 634 s have gone by since the form was shown, 600 of them paused, so the working time has moved
  // on by just this tick.
  EXPECT_EQ(Bar().infoValues[2]->text().toStdString(), "00:00:34");
  EXPECT_NE(Bar().infoValues[3]->text().toStdString(), left);
  EXPECT_EQ(Task().pauseCount, 1);

  // The reaction time runs out 60 s of work after the task started (at 13 s, now 634 s with
  // 600 s paused).
  Tick(38);
  EXPECT_EQ(State(), RunState::Running);
  Tick(2);
  EXPECT_EQ(State(), RunState::TimedOut);

  // The training time: 5 minutes plus the 10 minutes paused.
  while (State() != RunState::Running) Tick();
  AnswerAndHandIn(true);
  while (State() != RunState::BetweenTasks) Tick();
  const double runMinutes = (platform::Now() - form->engine().runStart) * 24 * 60;
  // Makes sure the next check means something: by the plain clock the five minutes must be over,
  // or staying in the run would prove nothing.
  ASSERT_GT(runMinutes, 5);
  // The tick on which a run leaves BetweenTasks is the one that would turn to TimeOver if the
  // paused minutes were counted.
  Tick();
  EXPECT_EQ(State(), RunState::Running) << "no time over at " << runMinutes << " minutes";
  ASSERT_FALSE(form->engine().segments.empty());
  EXPECT_EQ(form->engine().segments.back().Pauses, 1);
}

// --- Time over and the end of the scale ---

TEST_F(RunStatesTest, TimeOverAfterTheTaskWithoutRecordingIt) {
  PlainSettings(1);
  SetField("ECzasTreningu", 5);
  StartRun();
  AnswerAndHandIn(true);
  Tick(7);
  ASSERT_EQ(form->engine().answerRecords.size(), 1u);
  // The time runs out while the second task is open. That task may still be answered and is taken
  // through its feedback before the run ends.
  platform::AdvanceSeconds(5 * 60);
  AnswerAndHandIn(true);
  Tick(6);
  ASSERT_EQ(State(), RunState::BetweenTasks);
  Tick();
  EXPECT_EQ(State(), RunState::TimeOver);
  EXPECT_TRUE(form->run().finished());
  EXPECT_EQ(Info(), "MINĄŁ CZAS TRENINGU");
  EXPECT_FALSE(form->CenterPanel->isVisible());
  // The second task ended after the time was up, so it stays out of the records and out of the
  // total delivered below.
  EXPECT_EQ(form->engine().answerRecords.size(), 1u);

  // Every key but Esc is ignored now.
  for (int key : {platform::kKeyPause, platform::kKeyEnter, platform::kKeyInsert, platform::kKeyAdd}) {
    Drive(*form).FormKeyDown(key);
    EXPECT_EQ(State(), RunState::TimeOver);
  }
  // Left alone, the message closes by itself after 7 / 1 + 1 = 8 ticks, and this is not a break by
  // the user; Esc in the same state would have marked one.
  EXPECT_EQ(TicksToClose(), 8);
  ASSERT_EQ(DeliveredRecords().size(), 1u);
  EXPECT_EQ(DeliveredRecords()[0].record.Total, 1);
  EXPECT_EQ(DeliveredRecords()[0].record.UsrBreak, 0);
}

TEST_F(RunStatesTest, EndOfTheScaleEndsTheRun) {
  PlainSettings(1);
  StartRun();
  // Three wrong answers use level 0 up; its decision moves down from level 0: the end.
  for (int i = 0; i < 3; ++i) {
    AnswerAndHandIn(false);
    while (State() != RunState::Running && State() != RunState::Ending) Tick();
  }
  EXPECT_EQ(State(), RunState::Ending);
  EXPECT_EQ(Info(), "KONIEC TRENINGU");
  EXPECT_FALSE(form->CenterPanel->isVisible());
  EXPECT_FALSE(Bar().isVisible());
  EXPECT_EQ(TicksToClose(), 8);
  ASSERT_EQ(DeliveredRecords().size(), 1u);
  // The run came to its end by itself, so no user break is noted, and the third answer is still
  // counted.
  EXPECT_EQ(DeliveredRecords()[0].record.UsrBreak, 0);
  EXPECT_EQ(DeliveredRecords()[0].record.Total, 3);
  EXPECT_EQ(DeliveredRecords()[0].record.Incorrect, 3);
}

// --- Level messages ---

TEST_F(RunStatesTest, LevelMessageOnAndOff) {
  // The same steps with the message on and off; the level changes either way, and just the stop in
  // between differs.
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    form.reset();
    PlainSettings(2);
    Check("CkInformacjaZmianyPoziomu", on);
    SetField("EPoziom", 2);  // one task; all right moves up, onto the pairs
    StartRun();
    AnswerAndHandIn(true);
    while (State() != RunState::Running) Tick();
    EXPECT_EQ(form->engine().properties.level, 3) << "the last sentence level is skipped";
    // The settings count levels from 1 and the engine from 0, so level 3 appears as position 4.
    // The field follows the run.
    EXPECT_EQ(settings->UDPoziom->position(), 4);
    AnswerAndHandIn(true);
    while (State() != RunState::BetweenTasks) Tick();
    Tick();
    if (!on) {
      EXPECT_EQ(State(), RunState::Running);
      continue;
    }
    EXPECT_EQ(State(), RunState::LevelMessage);
    EXPECT_EQ(Info(), "Następne zadania będą trudniejsze.");
    // Lower than the usual place of the message, which is height / 24 further up.
    EXPECT_EQ(form->LInfo->y(), form->height() / 3);
    EXPECT_FALSE(form->CenterPanel->isVisible());
    // Taken back as soon as it is shown, so that the same change is not announced again after the
    // next task.
    EXPECT_EQ(form->engine().levelChange, 0);
    // 7 / tempo + 1 ticks, then the next task.
    Tick(3);
    EXPECT_EQ(State(), RunState::LevelMessage);
    // Counted while the message is up: the finished task is recorded when the message gives way to
    // the next task, not before.
    const std::size_t records = form->engine().answerRecords.size();
    Tick();
    EXPECT_EQ(State(), RunState::Running);
    EXPECT_TRUE(form->CenterPanel->isVisible());
    EXPECT_EQ(form->engine().answerRecords.size(), records + 1);
  }
}

// Each letter selects one text: C to practise similar tasks, N for harder ones to come and P for
// easier ones.
TEST_F(RunStatesTest, LevelMessageTexts) {
  const std::pair<char, const char*> texts[] = {{'C', "Proszę poćwiczyć podobne zadania."},
                                                {'N', "Następne zadania będą trudniejsze."},
                                                {'P', "Następne zadania będą łatwiejsze."}};
  PlainSettings(3);
  Check("CkInformacjaZmianyPoziomu", true);
  StartRun();
  for (const auto& [indicator, text] : texts) {
    AnswerAndHandIn(true);
    // Set after the hand-in and before the task ends, so the run finds this letter when it decides
    // whether to show a message, whatever the level did.
    form->engine().levelChange = indicator;
    while (State() != RunState::LevelMessage) Tick();
    EXPECT_EQ(Info(), text);
    while (State() != RunState::Running) Tick();
  }
}

// --- Keys and devices switched off ---

TEST_F(RunStatesTest, KeyboardOffIgnoresAnsweringKeysButNotTabEscAndPause) {
  PlainSettings(1);
  Check("CkKlawiatura", false);
  StartRun();
  for (int key : {platform::kKeyInsert, platform::kKeyNumpad0, platform::kKeyT, platform::kKeySpace,
                  platform::kKeyDown, platform::kKeyEnter, platform::kKeyG, platform::kKeyAdd}) {
    Drive(*form).FormKeyDown(key);
    Drive(*form).FormKeyUp(key);
    // Runs out the key-repeat lock after each key. Without this a later key could be ignored
    // because of the lock, and the test would pass for the wrong reason.
    Drive(*form).TimerOpoznienieTimer();
  }
  EXPECT_EQ(State(), RunState::Running);
  EXPECT_EQ(Task().filledCount, 0);
  EXPECT_EQ(Task().cursorCol, 2);
  EXPECT_EQ(Task().cursorRow, 0);
  // Releasing Tab is no answering key: it moves the cursor as Space would, keyboard or not.
  Drive(*form).FormKeyUp(platform::kKeyTab);
  EXPECT_EQ(Task().cursorCol, 0);
  EXPECT_EQ(Task().cursorRow, 0);
  // Pause and Esc control the run and do not answer, so they work with the keyboard switched off.
  Drive(*form).FormKeyDown(platform::kKeyPause);
  EXPECT_EQ(State(), RunState::Paused);
  Drive(*form).FormKeyDown(platform::kKeyEscape);
  EXPECT_EQ(State(), RunState::Ending);
}

TEST_F(RunStatesTest, AnsweringKeysDoNothingWhileAMessageIsShown) {
  PlainSettings(1);
  StartRun();
  AnswerAndHandIn(true);
  Tick(2);
  ASSERT_EQ(State(), RunState::Feedback);
  // Taken after the hand-in, when the gap is filled, so that Backspace would have something to
  // remove and Enter something to hand in.
  const int filled = Task().filledCount;
  Drive(*form).FormKeyDown(platform::kKeyBackspace);
  Drive(*form).FormKeyDown(platform::kKeyEnter);
  EXPECT_EQ(Task().filledCount, filled);
  EXPECT_EQ(State(), RunState::Feedback);
}

TEST_F(RunStatesTest, MouseOffIgnoresClicksAndButtons) {
  PlainSettings(1);
  Check("CkMysz", false);
  Check("CkKlawiatura", true);
  StartRun();
  ASSERT_FALSE(form->engine().properties.useMouse);
  // The clicks go to rows 1 and 2, away from the cursor in row 0, so a click that got through
  // would be seen in cursorRow.
  Drive(*form).LabelMouseDown(Form::CellIndex(2, 1), Qt::LeftButton);
  Drive(*form).PanelClick(Form::CellIndex(2, 2));
  Bar().PTak->click();
  EXPECT_EQ(Task().cursorRow, 0);
  EXPECT_EQ(Task().filledCount, 0);
  // Handing in would leave Running at once, so the unchanged state shows that the button did
  // nothing.
  Bar().PGotowe->click();
  EXPECT_EQ(State(), RunState::Running);
}

TEST_F(RunStatesTest, TouchScreenHidesThePointerForTheRun) {
  PlainSettings(1);
  Check("CkEkran", true);
  StartRun();
  // ASSERT, because the next line reads through this pointer.
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  // Hiding the pointer must not switch off mouse input, which stays on with the touch screen
  // setting.
  EXPECT_TRUE(form->engine().properties.useMouse);
  Drive(*form).FormKeyDown(platform::kKeyEscape);
  TicksToClose();
  // An override cursor belongs to the whole application and not to the form. Left in place, it
  // would hide the pointer after the run as well.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(RunStatesTest, NoReactionTimeNoClockNoTimeOut) {
  PlainSettings(1);
  StartRun();
  EXPECT_TRUE(Bar().clock.isNull());
  // Two whole days, far beyond a reaction time that could be set in minutes here; with the setting
  // off, the task simply stays open.
  platform::AdvanceSeconds(2 * 86400.0);
  Tick();
  EXPECT_EQ(State(), RunState::Running);
}

}  // namespace
}  // namespace screentest
