#pragma once
#include <string>
#include <vector>

// What the answers of a class say about a task and a level: the rules that the teacher's task
// analysis and the author's material check share, so that both flag the same tasks.
namespace taskflags {

// Below these counts a figure says more about chance than about the task: it is not shown.
inline constexpr int kMinTaskAnswers = 10;
inline constexpr int kMinLevelAnswers = 30;

// "Nearly everyone": the share right at the first try that makes a task of an upper level
// suspect, when it is also answered in a short time (at most this share of its level's median).
inline constexpr double kEasyShare = 0.9;
inline constexpr double kShortTimeOfLevel = 0.6;
// A level is easier than the one below it when its share right at the first try is higher by
// more than this.
inline constexpr double kLevelMargin = 0.05;

struct TaskFigures {
  int level = 0;          // in its part, from 1
  int levels = 0;         // how many levels its part has
  int shown = 0;          // answers of the task
  int firstRight = 0;     // of them right at the first try
  int topWrongCount = 0;  // answers whose first word was the wrong word chosen most often
  int medianMs = -1;      // median answer time; -1 when unknown
  int levelMedianMs = -1; // median answer time of the task's level (same part); -1 when unknown
};

enum Flag : unsigned {
  kAmbiguous = 1u << 0,  // a wrong word is chosen more often than the right one
  kTooEasy = 1u << 1,    // right at the first try by nearly everyone, quickly, at an upper level
};

// The task's flags; none while it has fewer than kMinTaskAnswers answers.
unsigned FlagsOf(const TaskFigures& task);

// Whether a level (its answers and those right at the first try) is easier than the level below
// it; false while either has fewer than kMinLevelAnswers answers.
bool EasierThanBelow(int shown, int firstRight, int shownBelow, int firstRightBelow);

// The flag's short name, as the CSV's "Uwagi" column and the checker write it (UTF-8), and the
// sentence that explains it (the window's tooltip).
std::string FlagName(Flag flag);
std::string FlagExplanation(Flag flag);
inline constexpr const char* kLevelFlagName = "poziom łatwiejszy od niższego";
std::string LevelFlagExplanation();
std::vector<Flag> AllFlags();

}  // namespace taskflags
