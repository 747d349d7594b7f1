#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/Clock.h"

// The task being shown: its texts, filled by the engine, and the per-task counts and times of
// the run, which the engine resets for every new task. The run's state and countdown are the run
// controller's own. Texts are UTF-8.
struct CCwiczenie {
  std::array<std::string, 4> lines;      // sentence task: lines[0 .. lineCount - 1]
  std::array<std::string, 4> pairWords;  // pairs task: all four
  std::string correctAnswer;
  std::array<std::string, 4> answers;  // material order; [3] is the correct one
  std::int32_t answerCount = 0;
  std::int32_t lineCount = 0;
  std::int32_t kind = 1;  // 1 sentence, 2 pairs
  std::int32_t taskIndex = -1;
  // Where the task's line is in the material (CZestaw's fields of the same names).
  std::int32_t fileLevel = 0;
  std::int32_t place = 0;
  std::uint64_t key = 0;
  // answers[shownOrder[i]] is shown in answer cell i.
  std::array<std::int32_t, 4> shownOrder{0, 1, 2, 3};

  std::int32_t cursorCol = 2;
  std::int32_t cursorRow = 0;
  std::int32_t clickedCol = 0;
  std::int32_t clickedRow = 0;
  std::int32_t filledCount = 0;
  std::string gapWord;  // the answer put into the gap; empty while the gap is
  platform::DayTime taskPauseTime = 0;
  // A full date-time (not the time of day), so that a task answered across midnight keeps its
  // reaction time and answer time.
  platform::DayTime taskStartTime = 0;
  bool answerCorrect = false;
  std::int32_t pauseCount = 0;
  std::int32_t timedOut = 0;
  std::int32_t correctionCount = 0;
  std::int32_t timeoutTicks = 0;
  bool soundPending = false;
  // The tries: the gap's word at the first and at the last hand-in or time-out.
  bool tried = false;
  bool firstRight = false;
  std::string firstWord;
  std::string finalWord;

  // Back to the values of a task not yet drawn; the work clock starts now.
  void Reset();
};
