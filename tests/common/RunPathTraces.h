#pragma once
// The task's paths through the run states, tick by tick, for each tempo: the state after each
// tick, the bar's status message and the sounds played in that tick. The controller's tests and
// the training form's tests walk the same traces.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Cwyniki.h"
#include "engine/RunState.h"
#include "platform/Clock.h"

namespace runpaths {

enum class Path { Right, Correction, NoCorrection, TimeOut };

struct PathCase {
  const char* name;
  int tempo;
  Path path;
  // One step per tick: "State" or "State:status" or "State:status:sound" (status may be empty).
  const char* steps;
};

const char* const R = "Evaluating Feedback:DOBRZE:_ping_dobrze.wav Feedback:DOBRZE*3 BetweenTasks Running";
const char* const R23 = "Feedback:DOBRZE:_ping_dobrze.wav Feedback:DOBRZE*3 BetweenTasks Running";

const PathCase kCases[] = {
    {"RightTempo1", 1, Path::Right, R},
    {"RightTempo2", 2, Path::Right, R23},
    {"RightTempo3", 3, Path::Right, R23},
    {"CorrectionTempo1", 1, Path::Correction,
     "Evaluating Feedback:ŹLE:_ping_zle.wav Feedback:ŹLE*3 Correcting:PROSZĘ POPRAWIĆ "
     "Correcting:PROSZĘ POPRAWIĆ:proszę poprawić.wav Running"},
    {"CorrectionTempo2", 2, Path::Correction,
     "Feedback:ŹLE:_ping_zle.wav Feedback:ŹLE*3 Correcting:PROSZĘ POPRAWIĆ "
     "Correcting:PROSZĘ POPRAWIĆ:proszę poprawić.wav Running"},
    {"CorrectionTempo3", 3, Path::Correction,
     "Feedback:ŹLE:_ping_zle.wav Feedback:ŹLE*3 Correcting:PROSZĘ POPRAWIĆ "
     "Correcting:PROSZĘ POPRAWIĆ:proszę poprawić.wav Running"},
    {"NoCorrectionTempo1", 1, Path::NoCorrection,
     "Evaluating Feedback:ŹLE:_ping_zle.wav Feedback:ŹLE*3 AnswerPrompt:ŹLE "
     "ShowingAnswer:PRAWIDŁOWE WYKONANIE:prawidłowe wykonanie.wav ShowingAnswer:PRAWIDŁOWE WYKONANIE*10 "
     "BetweenTasks Running"},
    {"NoCorrectionTempo2", 2, Path::NoCorrection,
     "Feedback:ŹLE:_ping_zle.wav Feedback:ŹLE*3 AnswerPrompt:ŹLE ShowingAnswer:PRAWIDŁOWE WYKONANIE:prawidłowe wykonanie.wav "
     "ShowingAnswer:PRAWIDŁOWE WYKONANIE*5 BetweenTasks Running"},
    {"NoCorrectionTempo3", 3, Path::NoCorrection,
     "Feedback:ŹLE:_ping_zle.wav Feedback:ŹLE*3 AnswerPrompt:ŹLE ShowingAnswer:PRAWIDŁOWE WYKONANIE:prawidłowe wykonanie.wav "
     "ShowingAnswer:PRAWIDŁOWE WYKONANIE*3 BetweenTasks Running"},
    // The first tick is the one at which the reaction time has passed.
    {"TimeOutTempo1", 1, Path::TimeOut,
     "TimedOut TimedOut:MINĄŁ CZAS:minął czas.wav TimedOut:MINĄŁ CZAS AnswerPrompt:MINĄŁ CZAS "
     "ShowingAnswer:PRAWIDŁOWE WYKONANIE:prawidłowe wykonanie.wav ShowingAnswer:PRAWIDŁOWE WYKONANIE*10 "
     "BetweenTasks Running"},
    {"TimeOutTempo2", 2, Path::TimeOut,
     "TimedOut TimedOut:MINĄŁ CZAS:minął czas.wav TimedOut:MINĄŁ CZAS AnswerPrompt:MINĄŁ CZAS "
     "ShowingAnswer:PRAWIDŁOWE WYKONANIE:prawidłowe wykonanie.wav ShowingAnswer:PRAWIDŁOWE WYKONANIE*5 "
     "BetweenTasks Running"},
    {"TimeOutTempo3", 3, Path::TimeOut,
     "TimedOut TimedOut:MINĄŁ CZAS:minął czas.wav TimedOut:MINĄŁ CZAS AnswerPrompt:MINĄŁ CZAS "
     "ShowingAnswer:PRAWIDŁOWE WYKONANIE:prawidłowe wykonanie.wav ShowingAnswer:PRAWIDŁOWE WYKONANIE*3 "
     "BetweenTasks Running"},
};

struct Step {
  RunState state;
  std::string status, sound;
};

inline RunState StateNamed(const std::string& name) {
  for (int n = 0; n <= 15; ++n) {
    const auto state = static_cast<RunState>(n);
    if (name == RunStateName(state)) return state;
  }
  return static_cast<RunState>(-1);
}

// Statuses hold blanks, so steps are split where a state's name (a capital, then a small letter)
// starts a new step; "*n" after a step repeats it for n ticks.
inline std::vector<Step> ParseSteps(const char* text) {
  std::vector<Step> steps;
  std::vector<std::string> words;
  std::string word;
  for (const char* p = text;; ++p) {
    if (*p != ' ' && *p != '\0') {
      word += *p;
      continue;
    }
    if (!word.empty()) words.push_back(word);
    word.clear();
    if (*p == '\0') break;
  }
  std::string current;
  auto flush = [&] {
    if (current.empty()) return;
    std::size_t repeat = 1;
    if (const std::size_t star = current.rfind('*'); star != std::string::npos) {
      repeat = std::stoul(current.substr(star + 1));
      current.resize(star);
    }
    std::vector<std::string> parts{""};
    for (char ch : current) {
      if (ch == ':') {
        parts.emplace_back();
      } else {
        parts.back() += ch;
      }
    }
    const Step step{StateNamed(parts[0]), parts.size() > 1 ? parts[1] : "", parts.size() > 2 ? parts[2] : ""};
    steps.insert(steps.end(), repeat, step);
    current.clear();
  };
  for (const std::string& word : words) {
    if (word.size() > 1 && word[0] >= 'A' && word[0] <= 'Z' && word[1] >= 'a' && word[1] <= 'z') flush();
    current += (current.empty() ? "" : " ") + word;
  }
  flush();
  return steps;
}

// The record of a task that ended after the path (not a correction) of `ticks` ticks from the
// hand-in, or from the tick at which the reaction time passed.
inline void ExpectTaskRecord(const CWyniki& r, const PathCase& c, std::size_t ticks) {
  EXPECT_EQ(r.isCorrect, c.path == Path::Right);
  EXPECT_EQ(r.timedOut, c.path == Path::TimeOut ? 1 : 0);
  EXPECT_EQ(r.correctionsUsed, 0);
  EXPECT_EQ(r.pauseCount, 0);
  EXPECT_EQ(r.levelShown, 1);
  // Every tick outside the running and evaluating states is pause time of the task; the
  // answer time is what remains.
  const bool timeOut = c.path == Path::TimeOut;
  const int working = timeOut ? 1 : DelayTicks(Delay::Evaluation, c.tempo) + 1;
  EXPECT_NEAR(r.taskPauseTime * platform::kSecondsPerDay, static_cast<double>(ticks) - working, 1e-3);
  EXPECT_NEAR(r.answerTime * platform::kSecondsPerDay, timeOut ? 61 : working, 1e-3);
}

}  // namespace runpaths
