/*
 * Drives a training run as a state machine that Tick moves on, while the engine holds the task,
 * settings and results and the view does the showing and the sounds. A task goes from Running
 * through HandIn to evaluation and feedback, then back to Running for a correction or on through
 * the pause between tasks to the next draw; a missed time limit leads to the correct answer
 * instead. Waits are set by Enter and used up by CountDown, so the countdown belongs to the
 * current state. Start comes first, since it sets the tempo that the delays are worked out with.
 */
#include "engine/RunController.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Kormelandistavur.h"
#include "engine/Mytime.h"
#include "platform/Formats.h"
#include "platform/MessageService.h"
#include "platform/WavePlayer.h"

namespace {

// Times here are day counts, so a minute is 1/1440: a training time of 90 minutes comes to 0.0625.
constexpr platform::DayTime kSecond = 1.0 / platform::kSecondsPerDay;
constexpr platform::DayTime kMinute = 60.0 / platform::kSecondsPerDay;

}  // namespace

RunController::RunController(CKormelandistavur& engine, IRunView& view) : engine_(engine), view_(view) {}

int RunController::startLevel() const { return engine_.startLevel; }

void RunController::Start() {
  finished_ = false;
  userBreak_ = false;
  taskShown_ = false;
  showTime_ = platform::Now();
  try {
    engine_.SetPropertiesFromForm();
  } catch (const EngineError&) {
    // A material level that is no number: the run goes on with the settings as far as they
    // were read, as after the engine's own check of the other fields.
    platform::ShowMessage("Kormelandistavur - Błąd w funkcji SetPropertiesFromForm().");
  }
  // The settings are read before this point and the spinner after PrepareRun; the tempo must be
  // settled before Enter below, which works out the opening delay from it.
  engine_.ResetRun();
  view_.PrepareRun();
  engine_.startLevel = view_.LevelSpinnerPosition();
  const int chosen = engine_.properties.tempo;
  // A tempo outside 1..3 would divide every delay by zero or stretch it beyond the table.
  tempo_ = chosen >= 1 && chosen <= 3 ? chosen : 1;
  view_.SetInfo("Proszę wybrać właściwy wyraz.");
  view_.SetSecInfo("");
  Enter(RunState::Starting, Delay::Opening);
  if (engine_.properties.soundFeedback) view_.PlaySound("Proszę wybrać właściwy wyraz.wav", platform::kSoundAsync);
}

// Sets the state together with its delay at the current tempo. Code that assigns state_ alone
// leaves the countdown as it was, which AnswerPrompt relies on.
void RunController::Enter(RunState state, Delay delay) {
  state_ = state;
  countdown_ = DelayTicks(delay, tempo_);
}

void RunController::SetTempo(int chosen) {
  // No choice keeps the tempo: every delay is divided by it.
  if (chosen < 1 || chosen > 3) return;
  // The new tempo counts from the next Enter; a delay already running keeps its ticks.
  tempo_ = chosen;
  engine_.properties.tempo = chosen;
}

// The length shown as time left and given to the summary, at most an hour: 45 minutes stay 45, 90
// become 60.
platform::DayTime RunController::TrainingTimeBudget() const {
  const int minutes = engine_.properties.trainingTime;
  return minutes < 60 ? minutes * kMinute : 60 * kMinute;
}

// Pauses made by the user push the end back: a run of 20 minutes begun at 10:00 with 3 minutes
// paused is over after 10:23. The waits between and after answers do not, as they go only into the
// task's own pause time.
bool RunController::TrainingTimeOver() const {
  const CKormelandistavur& e = engine_;
  return e.runStart + e.properties.trainingTime * kMinute + e.pauseTimeTotal < platform::Now();
}

// True once the count falls below zero, so a delay of 2 ends on the third tick (1, 0, -1) and a
// delay of 0 on the first.
bool RunController::CountDown() {
  countdown_ -= 1;
  return countdown_ < 0;
}

// Keeps a waiting second out of the reaction time, which is measured from the task's start plus
// this sum. It adds a full second per call, so Tick has to be called once a second.
void RunController::PauseSecond() { engine_.task.taskPauseTime += kSecond; }

// One step a second. Running leaves the pause time alone because the user is working on the task;
// Paused also adds to the run's total, which moves the end of the training.
void RunController::Tick() {
  switch (state_) {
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
        state_ = RunState::Running;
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
        // Set before ShowNextTask, which may enter Ending at the end of the scale; set afterwards,
        // it would overwrite that state.
        state_ = RunState::Running;
        view_.ShowCenterPanel();
        view_.ShowControls(true);
        ShowNextTask();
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
        state_ = RunState::Running;
        view_.ShowCenterPanel();
        FinishTask();
      }
      break;
  }
}

// The training time is checked here only while no task is shown, so a task in progress is never
// cut off by it; BetweenTasks checks it once the task has ended.
void RunController::RunningTick() {
  CCwiczenie& t = engine_.task;
  const Cproperties& p = engine_.properties;
  const platform::DayTime now = platform::Now();
  const bool taskShown = taskShown_;
  // Without a task there is no "between tasks" to check the training time in.
  if (!taskShown && TrainingTimeOver()) {
    ShowTimeOver();
    return;
  }
  // 1380 minutes stand for no limit; the task start is a full date-time, so a limit of 23
  // hours would otherwise still fall due one day.
  if (taskShown && p.reactionTime < kNoTimeLimit && now > t.taskStartTime + t.taskPauseTime + p.reactionTime * kMinute) {
    // With a limit of 2 minutes and 5 seconds of waiting, the task falls due 2:05 after its start.
    // The display below is still brought up to date in this same tick.
    t.timedOut = 1;
    StartTimeOut();
  }
  if (!view_.HasControlBar()) return;
  const int elapsed = TimeToSeconds(now - t.taskStartTime - t.taskPauseTime);
  // The clock starts full and empties: 30 seconds of a 2-minute limit leave 0.75. The test keeps a
  // limit of zero from dividing.
  if (p.reactionTime > 0) view_.SetClockFill(1.0 - elapsed / (p.reactionTime * 60.0));

  const platform::DayTime worked = now - showTime_ - t.taskPauseTime;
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
  if (finished_) return;
  CCwiczenie& t = engine_.task;
  if (state_ == RunState::Running) {
    engine_.results.LevelStart = engine_.startLevel;
    engine_.results.LevelStop = view_.LevelSpinnerPosition();
    view_.ShowSummary(engine_.SummaryNow(), TrainingTimeBudget());
    t.pauseCount += 1;
    savedState_ = state_;
    // Divided on the way in and again on the way out, as the run has always done.
    savedCountdown_ = countdown_ / tempo_;
    state_ = RunState::Paused;
    view_.HideCenterPanel();
    view_.SetInfo("PAUZA");
    view_.SetSecInfo("");
    view_.ControlPanelShowStatus(BarStatus::None);
  } else if (state_ == RunState::Paused) {
    view_.HideSummary();
    state_ = savedState_;
    // Running does not count down, and its ways on to evaluation, time-out or the end set a new
    // delay through Enter.
    countdown_ = savedCountdown_ / tempo_;
    view_.ShowCenterPanel();
    view_.ShowControls(false);
  }
}

// The first call shows the closing text and waits; a second call during that wait, or a call after
// the training time ran out, closes the run at once.
void RunController::Stop() {
  userBreak_ = true;
  view_.HideSummary();
  if (state_ == RunState::Ending || finished_) {
    view_.CloseRun();
    return;
  }
  view_.HideCenterPanel();
  view_.SetInfo("KONIEC TRENINGU");
  view_.SetSecInfo("");
  view_.ControlPanelShowStatus(BarStatus::None);
  Enter(RunState::Ending, Delay::Stop);
}

// --- An answer and what follows it ---

void RunController::HandIn() {
  view_.SetAnswerButtonsVisible(false);
  view_.HideCursor();
  Enter(RunState::Evaluating, Delay::Evaluation);
}

// Whether the big frame is in use is kept in the state itself, for AfterFeedback to read. The line
// results stay in lineOK_ until CorrectingTick reopens the wrong lines.
void RunController::Evaluate() {
  CCwiczenie& t = engine_.task;
  const Cproperties& p = engine_.properties;
  Enter(p.bigFrame ? RunState::Feedback : RunState::FeedbackNoFrame, Delay::Feedback);
  t.soundPending = true;
  lineOK_.fill(true);
  bool right = view_.JudgeLines(lineOK_);
  if (p.bigFrame) {
    // The column-1 labels hold the correct answer until something is put into the gap.
    if (t.filledCount < t.lineCount) right = false;
    view_.ShowBigFrame(right ? FrameMark::Right : FrameMark::Wrong);
  }
  t.answerCorrect = right;
  NoteTry(right);
  if (p.visualFeedback) {
    view_.SetAnswerButtonsVisible(false);
    view_.ControlPanelShowStatus(right ? BarStatus::Dobrze : BarStatus::Zle);
  }
  if (p.soundFeedback) view_.PlaySound(right ? "_ping_dobrze.wav" : "_ping_zle.wav", platform::kSoundSync);
}

void RunController::AfterFeedback() {
  CCwiczenie& t = engine_.task;
  const RunState feedbackState = state_;
  state_ = RunState::Running;
  if (t.answerCorrect) {
    EndTask();
    return;
  }
  t.correctionCount += 1;
  // With one correction allowed, the first wrong answer gives 1 > 1, false, and may be corrected;
  // the second gives 2 > 1 and leads to the correct answer. With none allowed, the first wrong
  // answer already does.
  if (t.correctionCount > engine_.properties.corrections) {
    // The countdown is already below zero here, so AnswerPromptTick finishes on the next tick. The
    // sound flag is still set from Evaluate, so the prompt is played then.
    state_ = RunState::AnswerPrompt;
    return;
  }
  Enter(RunState::Correcting, Delay::Correction);
  if (feedbackState == RunState::Feedback) view_.ShowBigFrame(FrameMark::Correction);
  view_.SetAnswerButtonsVisible(false);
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
  // Cleared even when sound is off, so the prompt can come only on the first tick of the wait.
  t.soundPending = false;
  if (!out) return;
  view_.ControlPanelShowStatus(BarStatus::None);
  state_ = RunState::Running;
  view_.ReopenWrongLines(lineOK_);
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
  Enter(RunState::ShowingAnswer, Delay::CorrectAnswer);
  view_.RevealCorrectAnswer();
}

// Called for each judged answer and each time-out. The first try is kept and the final word
// overwritten: a wrong word that is then corrected leaves firstRight false, firstWord the wrong
// word and finalWord the corrected one.
void RunController::NoteTry(bool right) {
  CCwiczenie& t = engine_.task;
  // What is in the gap counts only when every line has it, as the judgement has it.
  const std::string word = t.filledCount >= t.lineCount ? t.gapWord : std::string();
  if (!t.tried) {
    t.tried = true;
    t.firstRight = right;
    t.firstWord = word;
  }
  t.finalWord = word;
}

void RunController::StartTimeOut() {
  NoteTry(false);
  Enter(RunState::TimedOut, Delay::TimeOut);
  engine_.task.soundPending = true;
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
  // As after the last wrong answer, the used-up countdown makes the prompt finish on the next
  // tick; the sound flag is set again because the time-out message has used it.
  state_ = RunState::AnswerPrompt;
  t.soundPending = true;
}

void RunController::EndTask() {
  view_.ControlPanelShowStatus(BarStatus::None);
  view_.SetInfo("");
  view_.SetSecInfo("");
  Enter(RunState::BetweenTasks, Delay::NextTask);
  view_.HideTaskFrames();
}

// Three ways on: the training ends, a message about the level comes first, or the task is recorded
// and the next one drawn. After the message, Tick calls FinishTask itself, so the task is recorded
// once either way.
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
  state_ = RunState::Running;
  FinishTask();
}

void RunController::ShowTimeOver() {
  Enter(RunState::TimeOver, Delay::TimeOver);
  view_.SetInfo("MINĄŁ CZAS TRENINGU");
  view_.SetSecInfo("");
  view_.HideCenterPanel();
  view_.ControlPanelShowStatus(BarStatus::None);
  // From here TogglePause does nothing and Stop closes the run without a further wait.
  finished_ = true;
}

void RunController::ShowLevelMessage() {
  view_.HideCenterPanel();
  Enter(RunState::LevelMessage, Delay::LevelMessage);
  switch (engine_.levelChange) {
    case 'C': view_.ShowLevelMessage("Proszę poćwiczyć podobne zadania."); break;
    case 'N': view_.ShowLevelMessage("Następne zadania będą trudniejsze."); break;
    case 'P': view_.ShowLevelMessage("Następne zadania będą łatwiejsze."); break;
    default: view_.ShowLevelMessage(""); break;
  }
  // Cleared so that the same change is not announced again after the next task.
  engine_.levelChange = 0;
}

void RunController::FinishTask() {
  // The one place where a finished task's answer is recorded.
  engine_.AddAnswerRecord();
  ShowNextTask();
}

// --- Drawing a task ---

void RunController::ShowNextTask() {
  view_.ClearTask();
  taskShown_ = false;
  TaskDraw what;
  try {
    what = engine_.NextTask(engine_.EffectiveLevel());
  } catch (const std::exception&) {
    view_.ShowTaskError();
    return;
  }
  // The end of the scale and a drawn task are separate results: the run can enter its closing wait
  // here and still have a task handed to the view below.
  if (what.endOfScale) EndOfScale();
  if (!what.drawn) {
    view_.ShowTaskError();
    return;
  }
  taskShown_ = view_.ShowTask();
  if (taskShown_) userBreak_ = false;
}

void RunController::EndOfScale() {
  view_.SetInfo("KONIEC TRENINGU");
  view_.SetSecInfo("");
  view_.HideCenterPanel();
  view_.ControlPanelShowStatus(BarStatus::None);
  view_.HideControlPanel();
  Enter(RunState::Ending, Delay::EndOfScale);
}
