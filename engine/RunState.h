#pragma once
#include <cstdint>
#include <iosfwd>

// The states of a training run, as the one-second run tick reads them. The numbers are the
// states' numbers in the task record; a run moves between them only through the run tick, the
// keys and the answer hand-in.
enum class RunState : std::int32_t {
  Running = 0,           // a task is shown and answered
  Paused = 1,            // "PAUZA"; the pause time counts
  Feedback = 2,          // right/wrong shown with the large frame
  FeedbackNoFrame = 3,   // right/wrong shown without it
  BetweenTasks = 4,      // the task is over; the next one, a level message or the end follows
  Evaluating = 5,        // handed in; the answer is judged when the delay runs out
  ShowingAnswer = 6,     // the correct answer is shown
  TimedOut = 7,          // the reaction time has passed; the clock runs down
  Ending = 8,            // "KONIEC TRENINGU", then the form closes
  Correcting = 9,        // "PROSZĘ POPRAWIĆ", then the wrong lines are open again
  AnswerPrompt = 10,     // no correction left: "PRAWIDŁOWE WYKONANIE" follows
  Starting = 11,         // the opening instruction before the first task
  TimeOver = 12,         // "MINĄŁ CZAS TRENINGU", then the form closes
  LevelMessage = 15,     // the level change is announced
};

// The name of a state for traces and test names ("Running").
const char* RunStateName(RunState state);
std::ostream& operator<<(std::ostream& out, RunState state);

// The occasions that start a countdown. A countdown of n lasts n + 1 ticks: the tick that takes
// it below zero is the one that moves on.
enum class Delay {
  Opening,        // Starting, before the first task
  Evaluation,     // Evaluating, from the hand-in to the judgement
  Feedback,       // Feedback / FeedbackNoFrame
  Correction,     // Correcting
  TimeOut,        // TimedOut, before the correct answer is announced
  CorrectAnswer,  // ShowingAnswer
  NextTask,       // BetweenTasks, after an answer
  LevelMessage,   // LevelMessage
  TimeOver,       // TimeOver
  Stop,           // Ending after Esc
  EndOfScale,     // Ending when the level scale has run out
};

// The countdown for `delay` at tempo 1..3 (another tempo counts as 1), from one table: the
// waits a learner controls with the tempo are divided by it, the feedback and the prompts are not.
int DelayTicks(Delay delay, int tempo);
