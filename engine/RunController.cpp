/*
 * Drives a training run as a state machine advanced by Tick: most states count a delay down, then
 * move on. From Running, a handed-in answer is judged after a delay; a right one ends the task, a
 * wrong one leads to a correction or, once those are spent, to the correct answer. Both ways meet
 * in BetweenTasks, which ends the run, announces a level change or records the answer and asks for
 * the next task. State, countdown and pause time live in the engine's task, changed both by Tick
 * and by calls such as HandIn, TogglePause and Stop.
 */
#include "engine/RunController.h"

#include <algorithm>
#include <string>

#include "engine/Kormelandistavur.h"
#include "engine/Mytime.h"
#include "platform/Formats.h"
#include "platform/WavePlayer.h"

namespace {

constexpr platform::DayTime kSecond = 1.0 / platform::kSecondsPerDay;
constexpr platform::DayTime kMinute = 60.0 / platform::kSecondsPerDay;

}  // namespace

RunController::RunController(CKormelandistavur& engine, IRunView& view) : engine_(engine), view_(view) {}

RunState RunController::state() const { return engine_.task.state; }

void RunController::Start(int tempoChosen, int level) {
  finished = false;
  userBreak = false;
  startLevel = level;
  // A tempo outside 1..3 would divide every delay by zero or stretch it beyond the table.
  tempo = tempoChosen >= 1 && tempoChosen <= 3 ? tempoChosen : 1;
  CCwiczenie& t = engine_.task;
  t.countdown = DelayTicks(Delay::Opening, tempo);
  t.state = RunState::Starting;
}

void RunController::SetTempo(int chosen) {
  // No choice keeps the tempo: every delay is divided by it.
  if (chosen < 1 || chosen > 3) return;
  tempo = chosen;
  engine_.properties.tempo = chosen;
}

// A setting of 45 gives 45 minutes, one of 90 gives 60. This feeds the summary and the time-left
// row; TrainingTimeOver works from the setting itself.
platform::DayTime RunController::TrainingTimeBudget() const {
  const int minutes = engine_.properties.trainingTime;
  return minutes < 60 ? minutes * kMinute : 60 * kMinute;
}

// Pauses push the end back: a 30-minute run begun at 10:00 with 5 minutes paused is over after
// 10:35. Tick adds to pauseTimeTotal only in Paused, so feedback and correction delays use up
// training time.
bool RunController::TrainingTimeOver() const {
  const CKormelandistavur& e = engine_;
  return e.runStart + e.properties.trainingTime * kMinute + e.pauseTimeTotal < platform::Now();
}

// Steps first and then tests for below zero, so a countdown of 2 goes 1, 0, -1 and runs out on the
// third tick. Each call uses up a tick, so a state may call it only once per Tick.
bool RunController::CountDown() {
  CCwiczenie& t = engine_.task;
  t.countdown -= 1;
  return t.countdown < 0;
}

// Adds a whole second per call, so the pause sums match the clock only while Tick comes once a
// second. States that skip it let the reaction time run on.
void RunController::PauseSecond() { engine_.task.taskPauseTime += kSecond; }

void RunController::Tick() {
  CCwiczenie& t = engine_.task;
  switch (t.state) {
    case RunState::Running:
      RunningTick();
      break;
    case RunState::Paused:
      PauseSecond();
      engine_.pauseTimeTotal += kSecond;
      break;
    case RunState::Feedback:
    case RunState::FeedbackNoFrame:
      PauseSecond();
      if (CountDown()) AfterFeedback();
      break;
    case RunState::BetweenTasks:
      PauseSecond();
      if (CountDown()) BetweenTasks();
      break;
    case RunState::Evaluating:
      // The evaluation delay is the user's answering time, not a pause.
      if (CountDown()) Evaluate();
      break;
    case RunState::ShowingAnswer:
      PauseSecond();
      if (CountDown()) EndTask();
      break;
    case RunState::TimedOut:
      PauseSecond();
      TimedOutTick();
      break;
    case RunState::Ending: {
      PauseSecond();
      const bool out = CountDown();
      view_.ControlPanelShowStatus(BarStatus::None);
      if (out) {
        t.state = RunState::Running;
        view_.CloseRun();
      }
      break;
    }
    case RunState::Correcting:
      PauseSecond();
      CorrectingTick();
      break;
    case RunState::AnswerPrompt:
      PauseSecond();
      AnswerPromptTick();
      break;
    case RunState::Starting:
      PauseSecond();
      if (CountDown()) {
        t.state = RunState::Running;
        view_.ShowCenterPanel();
        view_.ShowControls(true);
        view_.ShowNextTask();
      }
      break;
    case RunState::TimeOver: {
      const bool out = CountDown();
      view_.ControlPanelShowStatus(BarStatus::None);
      if (out) view_.CloseRun();
      break;
    }
    case RunState::LevelMessage:
      PauseSecond();
      view_.HideCenterPanel();
      if (CountDown()) {
        t.state = RunState::Running;
        view_.ShowCenterPanel();
        FinishTask();
      }
      break;
  }
}

void RunController::RunningTick() {
  CCwiczenie& t = engine_.task;
  const Cproperties& p = engine_.properties;
  const platform::DayTime now = platform::Now();
  const bool taskShown = view_.TaskShown();
  // Without a task there is no "between tasks" to check the training time in.
  if (!taskShown && TrainingTimeOver()) {
    ShowTimeOver();
    return;
  }
  // 1380 minutes stand for no limit; the task start is a full date-time, so a limit of 23
  // hours would otherwise still fall due one day.
  if (taskShown && p.reactionTime < kNoTimeLimit && now > t.taskStartTime + t.taskPauseTime + p.reactionTime * kMinute) {
    t.timedOut = 1;
    StartTimeOut();
  }
  if (!view_.HasControlBar()) return;
  // Taking off the pause leaves the answering time. With a 2-minute limit and 30 seconds used, the
  // clock fill is 1 - 30/120 = 0.75; a limit of 0 is kept out of the division.
  const int elapsed = TimeToSeconds(now - t.taskStartTime - t.taskPauseTime);
  if (p.reactionTime > 0) view_.SetClockFill(1.0 - elapsed / (p.reactionTime * 60.0));

  // Counts from showTime, which AfterFeedback leaves alone when it resets taskStartTime, so
  // starting a correction does not put the working time back to zero.
  const platform::DayTime worked = now - showTime - t.taskPauseTime;
  view_.SetInfoRow(InfoRow::WorkingTime, platform::TimeText(worked));
  // Past the budget the time left stays at zero rather than wrapping round the clock.
  view_.SetInfoRow(InfoRow::TimeLeft, platform::TimeText(std::max(0.0, TrainingTimeBudget() - worked)));
  const std::string level = std::to_string(engine_.ShownLevelNumber());
  view_.SetInfoRow(InfoRow::Level, level);
  view_.SetInfoRow(InfoRow::LevelNumber, level);
  const AnswerCounts counts = engine_.CountAnswers();
  view_.SetInfoRow(InfoRow::Right, std::to_string(counts.correct));
  view_.SetInfoRow(InfoRow::Wrong, std::to_string(counts.incorrect));
}

// --- Pausing and stopping ---

void RunController::TogglePause() {
  if (finished) return;
  CCwiczenie& t = engine_.task;
  if (t.state == RunState::Running) {
    engine_.results.LevelStart = startLevel;
    engine_.results.LevelStop = view_.LevelSpinnerPosition();
    view_.ShowSummary(engine_.SummaryNow(), TrainingTimeBudget());
    t.pauseCount += 1;
    t.savedState = t.state;
    // Divided on the way in and again on the way out, as the run has always done.
    t.savedCountdown = t.countdown / tempo;
    t.state = RunState::Paused;
    view_.HideCenterPanel();
    view_.SetInfo("PAUZA");
    view_.SetSecInfo("");
    view_.ControlPanelShowStatus(BarStatus::None);
  } else if (t.state == RunState::Paused) {
    view_.HideSummary();
    t.state = t.savedState;
    t.countdown = t.savedCountdown / tempo;
    view_.ShowCenterPanel();
    view_.ShowControls(false);
  }
}

void RunController::Stop() {
  userBreak = true;
  view_.HideSummary();
  CCwiczenie& t = engine_.task;
  // A second Stop during the closing message, or one after the training time ran out, closes at
  // once instead of starting the delay again.
  if (t.state == RunState::Ending || finished) {
    view_.CloseRun();
    return;
  }
  view_.HideCenterPanel();
  view_.SetInfo("KONIEC TRENINGU");
  view_.SetSecInfo("");
  view_.ControlPanelShowStatus(BarStatus::None);
  t.state = RunState::Ending;
  t.countdown = DelayTicks(Delay::Stop, tempo);
}

// --- An answer and what follows it ---

void RunController::HandIn() {
  CCwiczenie& t = engine_.task;
  view_.SetAnswerButtonsVisible(false);
  view_.HideCursor();
  // Leaving Running keeps RunningTick, and with it the time-out check, from acting while the
  // answer waits to be judged.
  t.state = RunState::Evaluating;
  t.countdown = DelayTicks(Delay::Evaluation, tempo);
}

void RunController::Evaluate() {
  CCwiczenie& t = engine_.task;
  const Cproperties& p = engine_.properties;
  // The state records whether the big frame was shown, so AfterFeedback knows whether to put the
  // correction mark on it.
  t.state = p.bigFrame ? RunState::Feedback : RunState::FeedbackNoFrame;
  t.countdown = DelayTicks(Delay::Feedback, tempo);
  t.soundPending = true;
  // Every line counts as right until JudgeLines gets the array. CorrectingTick later passes the
  // same array to ReopenWrongLines, so it must stay untouched in between.
  lineOK.fill(true);
  bool right = view_.JudgeLines(lineOK);
  if (p.bigFrame) {
    // The column-1 labels hold the correct answer until something is put into the gap.
    if (t.filledCount < t.lineCount) right = false;
    view_.ShowBigFrame(right ? FrameMark::Right : FrameMark::Wrong);
  }
  t.answerCorrect = right;
  if (p.visualFeedback) {
    view_.SetAnswerButtonsVisible(false);
    view_.ControlPanelShowStatus(right ? BarStatus::Dobrze : BarStatus::Zle);
  }
  if (p.soundFeedback) view_.PlaySound(right ? "_ping_dobrze.wav" : "_ping_zle.wav", platform::kSoundSync);
}

void RunController::AfterFeedback() {
  CCwiczenie& t = engine_.task;
  const RunState feedbackState = t.state;
  t.state = RunState::Running;
  if (t.answerCorrect) {
    EndTask();
    return;
  }
  t.correctionCount += 1;
  // Counting from 0 with corrections at 2, the first and second wrong answers open another try and
  // the third leads to the correct answer; with 0 the first one does.
  if (t.correctionCount > engine_.properties.corrections) {
    // The countdown is already below zero here, so AnswerPromptTick runs out on its first tick;
    // soundPending is still set from Evaluate for its sound.
    t.state = RunState::AnswerPrompt;
    return;
  }
  t.state = RunState::Correcting;
  if (feedbackState == RunState::Feedback) view_.ShowBigFrame(FrameMark::Correction);
  view_.SetAnswerButtonsVisible(false);
  t.countdown = DelayTicks(Delay::Correction, tempo);
  t.soundPending = true;
  view_.ControlPanelShowStatus(BarStatus::ProszePoprawic);
  // The reaction time starts anew for the correction.
  t.taskStartTime = platform::Now() - t.taskPauseTime;
  view_.SetClockFill(1.0);
}

void RunController::CorrectingTick() {
  CCwiczenie& t = engine_.task;
  const bool out = CountDown();
  if (engine_.properties.soundFeedback && t.soundPending) view_.PlaySound("proszę poprawić.wav", platform::kSoundSync);
  // Cleared on the first tick so that the prompt plays once, not on each tick of the delay.
  t.soundPending = false;
  if (!out) return;
  view_.ControlPanelShowStatus(BarStatus::None);
  t.state = RunState::Running;
  view_.ReopenWrongLines(lineOK);
}

void RunController::AnswerPromptTick() {
  CCwiczenie& t = engine_.task;
  const bool out = CountDown();
  if (engine_.properties.soundFeedback && t.soundPending) {
    view_.PlaySound("prawidłowe wykonanie.wav", platform::kSoundSync);
  }
  t.soundPending = false;
  if (!out) return;
  view_.ControlPanelShowStatus(BarStatus::PrawidloweWykonanie);
  ShowCorrectAnswer();
}

void RunController::ShowCorrectAnswer() {
  CCwiczenie& t = engine_.task;
  t.countdown = DelayTicks(Delay::CorrectAnswer, tempo);
  t.state = RunState::ShowingAnswer;
  view_.RevealCorrectAnswer();
}

void RunController::StartTimeOut() {
  CCwiczenie& t = engine_.task;
  t.state = RunState::TimedOut;
  t.countdown = DelayTicks(Delay::TimeOut, tempo);
  t.soundPending = true;
  view_.StartTimeOut();
}

void RunController::TimedOutTick() {
  CCwiczenie& t = engine_.task;
  if (!CountDown()) {
    view_.ControlPanelShowStatus(BarStatus::MinalCzas);
    if (engine_.properties.soundFeedback && t.soundPending) view_.PlaySound("minął czas.wav", platform::kSoundSync);
    t.soundPending = false;
    return;
  }
  view_.StopClockRunDown();
  t.state = RunState::AnswerPrompt;
  // Set again for the answer prompt's own sound, since the time-out sound cleared it. The spent
  // countdown makes that prompt end on its next tick.
  t.soundPending = true;
}

void RunController::EndTask() {
  CCwiczenie& t = engine_.task;
  view_.ControlPanelShowStatus(BarStatus::None);
  view_.SetInfo("");
  view_.SetSecInfo("");
  t.state = RunState::BetweenTasks;
  t.countdown = DelayTicks(Delay::NextTask, tempo);
  view_.HideTaskFrames();
}

// The training time is checked first, so neither a level message nor another task follows once it
// is up. A level message only postpones FinishTask, which Tick calls when the message delay runs
// out.
void RunController::BetweenTasks() {
  if (TrainingTimeOver()) {
    // The task just ended is not recorded.
    ShowTimeOver();
    return;
  }
  if (engine_.properties.levelChangeInfo && engine_.levelChange != 0) {
    ShowLevelMessage();
    return;
  }
  engine_.task.state = RunState::Running;
  FinishTask();
}

void RunController::ShowTimeOver() {
  CCwiczenie& t = engine_.task;
  t.countdown = DelayTicks(Delay::TimeOver, tempo);
  t.state = RunState::TimeOver;
  view_.SetInfo("MINĄŁ CZAS TRENINGU");
  view_.SetSecInfo("");
  view_.HideCenterPanel();
  view_.ControlPanelShowStatus(BarStatus::None);
  // From now on TogglePause does nothing and Stop closes the run at once.
  finished = true;
}

void RunController::ShowLevelMessage() {
  CCwiczenie& t = engine_.task;
  view_.HideCenterPanel();
  t.countdown = DelayTicks(Delay::LevelMessage, tempo);
  t.state = RunState::LevelMessage;
  switch (engine_.levelChange) {
    case 'C': view_.ShowLevelMessage("Proszę poćwiczyć podobne zadania."); break;
    case 'N': view_.ShowLevelMessage("Następne zadania będą trudniejsze."); break;
    case 'P': view_.ShowLevelMessage("Następne zadania będą łatwiejsze."); break;
    default: view_.ShowLevelMessage(""); break;
  }
  // Cleared only after the switch has read it, so the same change is not announced again after the
  // next task.
  engine_.levelChange = 0;
}

void RunController::FinishTask() {
  engine_.RecordAnswer();
  view_.ShowNextTask();
}
