// The run's timers and keys turned into the run controller's calls, and the bar's side of the
// run: the clock running down after a time-out, the summary while paused, the tempo dialog.
#include <QFrame>
#include <QLabel>
#include <QTimer>

#include "components/ControlPanel.h"
#include "components/InfoPanel.h"
#include "platform/KeyCodes.h"
#include "platform/UpDown.h"
#include "screen/KormelandistavurForm.h"
#include "settings/PanelCont.h"

// Each practice mode has its own spinner on the settings form, so the mode decides which position
// counts as the level.
int TKormelandistavurMainForm::LevelSpinnerPosition() const {
  return engine_->properties.materialPractice ? settingsForm_.UDPoziomMaterial->position()
                                              : settingsForm_.UDPoziom->position();
}

void TKormelandistavurMainForm::TimerSecTimer() {
  if (!running_ || closing_) return;
  run_->Tick();
}

// One timer does two jobs, told apart by the run state: in TimedOut each tick is a step of the
// clock's run-down, in any other state the first tick releases the key lock.
void TKormelandistavurMainForm::TimerOpoznienieTimer() {
  if (run_->state() != RunState::TimedOut) {
    // The key-repeat lock ends.
    TimerOpoznienie->stop();
    // TakeKeyLock starts the timer without giving an interval, so the lock's length has to be set
    // here.
    TimerOpoznienie->setInterval(200);
    return;
  }
  CCwiczenie& t = engine_->task;
  t.timeoutTicks += 1;
  // Fifty steps of 0.02 take off 1.0 in all, so a full clock is empty after 50 ticks. Tick 51 sets
  // exactly 0.0, which removes any float rounding left over, and stops the timer.
  if (t.timeoutTicks <= 50) {
    clockLevel -= 0.02f;
    if (controlPanel) controlPanel->SetClockFill(clockLevel);
  } else {
    if (controlPanel) controlPanel->SetClockFill(0.0);
    TimerOpoznienie->stop();
  }
}

// The running timer is itself the lock: while it is active the call returns false and does not
// restart it.
bool TKormelandistavurMainForm::TakeKeyLock() {
  if (TimerOpoznienie->isActive()) return false;
  TimerOpoznienie->start();
  return true;
}

void TKormelandistavurMainForm::ShowSummary(const TRN_RESULTS& summary, platform::DayTime totalTime) {
  if (!infoPanel) return;
  infoPanel->ShowSummary(summary, totalTime);
  infoPanel->raise();
}

void TKormelandistavurMainForm::HideSummary() {
  if (infoPanel) infoPanel->hide();
}

// --- Keys ---

void TKormelandistavurMainForm::FormKeyDown(int key) {
  if (!running_ || closing_) return;
  // Esc and Pause come before the answering check, so they also work while no answer is accepted
  // or useKeyboard is off.
  if (key == platform::kKeyEscape) {
    run_->Stop();
    return;
  }
  if (key == platform::kKeyPause) {
    run_->TogglePause();
    return;
  }
  if (!run_->Answering() || !engine_->properties.useKeyboard) return;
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
      // The current tempo goes in as the dialog's starting value; without a bar the key does
      // nothing.
      if (controlPanel) run_->SetTempo(controlPanel->ChooseTempo(run_->tempo()));
      break;
    case platform::kKeyAdd:
      run_->ShowNextTask();
      break;
    default:
      break;
  }
}

void TKormelandistavurMainForm::FormKeyUp(int key) {
  if (!running_ || closing_) return;
  // Diagnostics need only a live run, while Tab also needs a task open for answering.
  if (key == platform::kKeyDivide) {
    ShowDiagnostics();
  } else if (key == platform::kKeyTab && run_->Answering()) {
    ToggleCursor();
  }
}
