#pragma once
#include <array>

#include "engine/RunState.h"
#include "engine/RunView.h"
#include "platform/Clock.h"

class CKormelandistavur;

// One training run's state machine, without widgets: the one-second run tick and its states,
// the countdowns from the delay table, Pause, Esc, the hand-in and its evaluation, the time
// accounting and the answer records. The state and the countdown live in the engine's task
// record; what is shown goes through the view. Both must outlive the controller.
class RunController {
 public:
  RunController(CKormelandistavur& engine, IRunView& view);

  // The opening instruction of a new run: at `tempo` (outside 1..3 counts as 1), from the
  // level spinner's position `startLevel`.
  void Start(int tempo, int startLevel);
  // The one-second run tick.
  void Tick();
  void TogglePause();  // the Pause key
  void Stop();         // Esc
  // The answer is handed in: judged when the evaluation delay has run out.
  void HandIn();
  // A tempo chosen during the run; another number keeps the tempo.
  void SetTempo(int tempo);

  RunState state() const;
  // A task is being answered: keys and clicks count.
  bool Answering() const { return state() == RunState::Running && !finished; }
  // The training time at most shown on the bar: the limit, never above an hour.
  platform::DayTime TrainingTimeBudget() const;
  bool TrainingTimeOver() const;

  int tempo = 1;
  bool finished = false;   // "MINĄŁ CZAS TRENINGU": only Esc is left
  bool userBreak = false;  // ended by Esc
  int startLevel = 0;
  platform::DayTime showTime = 0;  // the run's start, a full date-time
  std::array<bool, 4> lineOK{};    // the lines judged right at the last evaluation

 private:
  bool CountDown();  // true when the countdown has run out
  void PauseSecond();
  void RunningTick();
  void Evaluate();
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
  void FinishTask();

  CKormelandistavur& engine_;
  IRunView& view_;
};
