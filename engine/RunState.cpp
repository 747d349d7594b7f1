/*
 * Answers how many ticks a countdown gets, from a table fixed at compile time, and turns run
 * states into text. The delay's number is itself the row index, so the lookup is right only while
 * the rows follow the enum.
 */
#include "engine/RunState.h"

#include <array>
#include <ostream>

namespace {

struct DelayRow {
  Delay delay;
  std::array<int, 3> byTempo;  // tempo 1, 2, 3
};

// Rows in the order of the enum; divided ones are the tempo-1 value divided by the tempo.
constexpr DelayRow kDelays[] = {
    {Delay::Opening, {5, 2, 1}},        {Delay::Evaluation, {1, 0, 0}}, {Delay::Feedback, {3, 3, 3}},
    {Delay::Correction, {1, 1, 1}},     {Delay::TimeOut, {2, 2, 2}},    {Delay::CorrectAnswer, {10, 5, 3}},
    {Delay::NextTask, {0, 0, 0}},       {Delay::LevelMessage, {7, 3, 2}}, {Delay::TimeOver, {7, 3, 2}},
    {Delay::Stop, {7, 3, 2}},           {Delay::EndOfScale, {7, 7, 7}},
};

constexpr bool InEnumOrder() {
  int i = 0;
  for (const DelayRow& row : kDelays) {
    if (static_cast<int>(row.delay) != i++) return false;
  }
  return true;
}
// Stops the build when a row is missing, added or out of order. EndOfScale must stay the last
// enumerator, or the size test no longer covers the whole enum.
static_assert(InEnumOrder() && std::size(kDelays) == static_cast<std::size_t>(Delay::EndOfScale) + 1);

}  // namespace

int DelayTicks(Delay delay, int tempo) {
  // Opening at tempo 2 reads column 1 and gives 2; at tempo 0 or 4 it falls back to column 0 and
  // gives 5.
  const int column = tempo >= 1 && tempo <= 3 ? tempo - 1 : 0;
  return kDelays[static_cast<std::size_t>(delay)].byTempo[static_cast<std::size_t>(column)];
}

const char* RunStateName(RunState state) {
  switch (state) {
    case RunState::Running: return "Running";
    case RunState::Paused: return "Paused";
    case RunState::Feedback: return "Feedback";
    case RunState::FeedbackNoFrame: return "FeedbackNoFrame";
    case RunState::BetweenTasks: return "BetweenTasks";
    case RunState::Evaluating: return "Evaluating";
    case RunState::ShowingAnswer: return "ShowingAnswer";
    case RunState::TimedOut: return "TimedOut";
    case RunState::Ending: return "Ending";
    case RunState::Correcting: return "Correcting";
    case RunState::AnswerPrompt: return "AnswerPrompt";
    case RunState::Starting: return "Starting";
    case RunState::TimeOver: return "TimeOver";
    case RunState::LevelMessage: return "LevelMessage";
  }
  // Reached by a number without an enumerator: 14 is printed as "? (14)" by the stream operator.
  return "?";
}

std::ostream& operator<<(std::ostream& out, RunState state) {
  return out << RunStateName(state) << " (" << static_cast<int>(state) << ")";
}
