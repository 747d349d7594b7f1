// The run tick and its states, the time accounting, pausing, stopping and the keyboard.
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "components/ControlPanel.h"
#include "components/InfoPanel.h"
#include "engine/Mytime.h"
#include "platform/Formats.h"
#include "platform/KeyCodes.h"
#include "platform/UpDown.h"
#include "screen/KormelandistavurForm.h"
#include "settings/PanelCont.h"

namespace {

constexpr platform::DayTime kSecond = 1.0 / platform::kSecondsPerDay;
constexpr platform::DayTime kMinute = 60.0 / platform::kSecondsPerDay;

}  // namespace

platform::DayTime TKormelandistavurMainForm::TrainingTimeBudget() const {
  const int minutes = engine_->properties.trainingTime;
  return minutes < 60 ? minutes * kMinute : 60 * kMinute;
}

int TKormelandistavurMainForm::CurrentLevelNumber() const {
  const Cproperties& p = engine_->properties;
  return (p.materialPractice ? p.materialLevel : p.level) + 1;
}

int TKormelandistavurMainForm::LevelSpinnerPosition() const {
  return engine_->properties.materialPractice ? settingsForm_.UDPoziomMaterial->position()
                                              : settingsForm_.UDPoziom->position();
}

void TKormelandistavurMainForm::PauseSecond() { engine_->task.taskPauseTime += kSecond; }

bool TKormelandistavurMainForm::CountDown() {
  CCwiczenie& t = engine_->task;
  t.countdown -= 1;
  return t.countdown < 0;
}

void TKormelandistavurMainForm::TimerSecTimer() {
  if (!running_ || closing_) return;
  CCwiczenie& t = engine_->task;
  switch (t.state) {
    case RunState::Running:
      RunningTick();
      break;
    case RunState::Paused:
      PauseSecond();
      engine_->pauseTimeTotal += kSecond;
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
      ControlPanelShowStatus(ControlPanel::NoStatus);
      if (out) {
        t.state = RunState::Running;
        CloseForm();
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
        CenterPanel->show();
        if (controlPanel) controlPanel->ShowControls(true);
        ShowNextTask();
      }
      break;
    case RunState::TimeOver: {
      const bool out = CountDown();
      ControlPanelShowStatus(ControlPanel::NoStatus);
      if (out) CloseForm();
      break;
    }
    case RunState::LevelMessage:
      PauseSecond();
      CenterPanel->hide();
      if (CountDown()) {
        t.state = RunState::Running;
        CenterPanel->show();
        FinishTask();
      }
      break;
    default:
      break;
  }
}

void TKormelandistavurMainForm::RunningTick() {
  CCwiczenie& t = engine_->task;
  const Cproperties& p = engine_->properties;
  const platform::DayTime now = platform::Now();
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
  if (!controlPanel) return;
  const int elapsed = TimeToSeconds(now - t.taskStartTime - t.taskPauseTime);
  if (p.reactionTime > 0) controlPanel->SetClockFill(1.0 - elapsed / (p.reactionTime * 60.0));

  const platform::DayTime worked = now - showTime - t.taskPauseTime;
  controlPanel->SetInfoText(2, platform::TimeText(worked));
  // Past the budget the time left stays at zero rather than wrapping round the clock.
  controlPanel->SetInfoText(3, platform::TimeText(std::max(0.0, TrainingTimeBudget() - worked)));
  const std::string level = std::to_string(CurrentLevelNumber());
  controlPanel->SetInfoText(4, level);
  controlPanel->SetInfoText(7, level);
  const AnswerCounts counts = engine_->CountAnswers();
  controlPanel->SetInfoText(5, std::to_string(counts.correct));
  controlPanel->SetInfoText(6, std::to_string(counts.incorrect));
}

void TKormelandistavurMainForm::TimerOpoznienieTimer() {
  CCwiczenie& t = engine_->task;
  if (t.state != RunState::TimedOut) {
    // The key-repeat lock ends.
    TimerOpoznienie->stop();
    TimerOpoznienie->setInterval(200);
    return;
  }
  t.timeoutTicks += 1;
  if (t.timeoutTicks <= 50) {
    clockLevel -= 0.02f;
    if (controlPanel) controlPanel->SetClockFill(clockLevel);
  } else {
    if (controlPanel) controlPanel->SetClockFill(0.0);
    TimerOpoznienie->stop();
  }
}

bool TKormelandistavurMainForm::TakeKeyLock() {
  if (TimerOpoznienie->isActive()) return false;
  TimerOpoznienie->start();
  return true;
}

// --- Pausing and stopping ---

void TKormelandistavurMainForm::SnapshotSummary() {
  // The record as the closing would fold it now: the segments closed so far and the answers
  // of the open one. The engine's own record is folded only when the run closes.
  const CKormelandistavur& e = *engine_;
  TRN_RESULTS summary = e.results;
  std::vector<TRN_RESULTS> segments = e.segments;
  if (!e.answerRecords.empty()) segments.push_back(SegmentResult(e.answerRecords, startLevel));
  FoldSegments(summary, segments);
  summary.CzasPracy = platform::Now() - e.runStart;
  summary.PauseTime = e.pauseTimeTotal;
  summary.LevelStart = e.results.LevelStart;
  summary.LevelStop = e.results.LevelStop;
  infoPanel->ShowSummary(summary, TrainingTimeBudget());
  infoPanel->raise();
}

void TKormelandistavurMainForm::TogglePause() {
  if (finished) return;
  CCwiczenie& t = engine_->task;
  if (t.state == RunState::Running) {
    engine_->results.LevelStart = startLevel;
    engine_->results.LevelStop = LevelSpinnerPosition();
    if (infoPanel) SnapshotSummary();
    t.pauseCount += 1;
    t.savedState = t.state;
    t.savedCountdown = t.countdown / tempo;
    t.state = RunState::Paused;
    CenterPanel->hide();
    LInfo->setText(QStringLiteral("PAUZA"));
    LSecInfo->clear();
    ControlPanelShowStatus(ControlPanel::NoStatus);
  } else if (t.state == RunState::Paused) {
    if (infoPanel) infoPanel->hide();
    t.state = t.savedState;
    t.countdown = t.savedCountdown / tempo;
    CenterPanel->show();
    if (controlPanel) controlPanel->ShowControls(false);
  }
}

void TKormelandistavurMainForm::StopRun() {
  userBreak = true;
  if (infoPanel) infoPanel->hide();
  TimerTics->stop();
  TimerSignal->stop();
  CCwiczenie& t = engine_->task;
  if (t.state == RunState::Ending || finished) {
    CloseForm();
    return;
  }
  CenterPanel->hide();
  LInfo->setText(QStringLiteral("KONIEC TRENINGU"));
  LSecInfo->clear();
  ControlPanelShowStatus(ControlPanel::NoStatus);
  t.state = RunState::Ending;
  t.countdown = DelayTicks(Delay::Stop, tempo);
}

// --- Keys ---

void TKormelandistavurMainForm::FormKeyDown(int key) {
  if (!running_ || closing_) return;
  if (key == platform::kKeyEscape) {
    StopRun();
    return;
  }
  if (key == platform::kKeyPause) {
    TogglePause();
    return;
  }
  if (finished) return;
  if (engine_->task.state != RunState::Running || !engine_->properties.useKeyboard) return;
  AnsweringKey(key);
}

void TKormelandistavurMainForm::AnsweringKey(int key) {
  switch (key) {
    case platform::kKeyBackspace:
    case platform::kKeyDelete:
    case platform::kKeyN:
      ClearAnswer();
      break;
    case platform::kKeyEnter:
    case platform::kKeyG:
      HandIn(true);
      break;
    case platform::kKeySpace:
      ToggleCursor();
      break;
    case platform::kKeyLeft:
    case platform::kKeyUp:
    case platform::kKeyRight:
    case platform::kKeyDown:
      MoveCursor(key);
      break;
    case platform::kKeyInsert:
    case platform::kKeyNumpad0:
    case platform::kKeyT:
      InsertAnswer();
      break;
    case platform::kKeyMultiply:
      if (controlPanel) {
        const int chosen = controlPanel->ChooseTempo(tempo);
        // No choice keeps the tempo: every delay is divided by it.
        if (chosen >= 1 && chosen <= 3) {
          tempo = chosen;
          engine_->properties.tempo = chosen;
        }
      }
      break;
    case platform::kKeyAdd:
      ShowNextTask();
      break;
    default:
      break;
  }
}

void TKormelandistavurMainForm::FormKeyUp(int key) {
  if (!running_ || closing_) return;
  if (key == platform::kKeyDivide) {
    ShowDiagnostics();
  } else if (key == platform::kKeyTab && engine_->task.state == RunState::Running && !finished) {
    ToggleCursor();
  }
}
