#pragma once
#include <array>

#include "engine/RunState.h"
#include "engine/RunView.h"
#include "platform/Clock.h"

class CKormelandistavur;

// One training run's state machine, without widgets: the start of a run, the one-second run
// tick and its states, the countdowns from the delay table, each task drawn and what its draw
// brought about, Pause, Esc, the hand-in and its evaluation, the time accounting and the answer
// records. The controller alone sets the run's state; what is shown goes through the view. The
// engine and the view must outlive the controller.
class RunController {
 public:
  RunController(CKormelandistavur& engine, IRunView& view);

  // A new run: the settings read from the page, the run reset, the view prepared and the opening
  // instruction shown at the settings' tempo, the first task after it.
  void Start();
  // The one-second run tick.
  void Tick();
  void TogglePause();  // the Pause key
  void Stop();         // Esc
  // The answer is handed in: judged when the evaluation delay has run out.
  void HandIn();
  // A tempo chosen during the run; another number keeps the tempo.
  void SetTempo(int tempo);
  // Draws the next task and has the view show it; without recording the task before (the skip
  // key), as after a finished task.
  void ShowNextTask();

  RunState state() const { return state_; }
  int countdown() const { return countdown_; }
  int tempo() const { return tempo_; }
  bool finished() const { return finished_; }    // "MINĄŁ CZAS TRENINGU": only Esc is left
  bool userBreak() const { return userBreak_; }  // ended by Esc
  int startLevel() const;
  platform::DayTime showTime() const { return showTime_; }  // the run's start, a full date-time
  // A task is shown; false after drawing or showing it failed.
  bool TaskShown() const { return taskShown_; }
  // A task is being answered: keys and clicks count.
  bool Answering() const { return state_ == RunState::Running && !finished_; }
  // The training time at most shown on the bar: the limit, never above an hour.
  platform::DayTime TrainingTimeBudget() const;
  bool TrainingTimeOver() const;

 private:
  void Enter(RunState state, Delay delay);  // the state with the delay's countdown
  bool CountDown();                         // true when the countdown has run out
  void PauseSecond();
  void RunningTick();
  void Evaluate();
  // A hand-in judged, or the time out: the task's first and last tries as the answer reports them.
  void NoteTry(bool right);
  void AfterFeedback();
  void CorrectingTick();
  void AnswerPromptTick();
  void ShowCorrectAnswer();
  void StartTimeOut();
  void TimedOutTick();
  void EndTask();
  void BetweenTasks();
  void ShowTimeOver();
  void ShowLevelMessage();
  void EndOfScale();
  void FinishTask();

  CKormelandistavur& engine_;
  IRunView& view_;
  RunState state_ = RunState::Running;
  int countdown_ = 0;
  RunState savedState_ = RunState::Running;  // what a pause interrupted
  int savedCountdown_ = 0;
  int tempo_ = 1;
  bool finished_ = false;
  bool userBreak_ = false;
  bool taskShown_ = false;
  platform::DayTime showTime_ = 0;
  std::array<bool, 4> lineOK_{};  // the lines judged right at the last evaluation
};
