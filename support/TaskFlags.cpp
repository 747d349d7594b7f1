/*
 * Turns answer counts and times into a bit mask of task flags and a verdict on neighbouring
 * levels, and supplies the Polish texts for both. Everything is computed from the arguments alone;
 * no state is kept.
 */
#include "support/TaskFlags.h"

namespace taskflags {

unsigned FlagsOf(const TaskFigures& t) {
  if (t.shown < kMinTaskAnswers) return 0;
  unsigned flags = 0;
  const int firstWrong = t.shown - t.firstRight;
  // With 20 shown and 7 right, a wrong word chosen 8 times sets the flag (8 > 7, 8 <= 13); a count
  // above the 13 wrong answers is inconsistent and sets nothing.
  if (t.topWrongCount > t.firstRight && t.topWrongCount <= firstWrong) flags |= kAmbiguous;
  // An upper level: the upper half of the part's levels.
  const bool upper = t.levels > 1 && 2 * t.level > t.levels;
  const bool nearlyAll = t.firstRight >= kEasyShare * t.shown;
  // An unknown median (-1) or a level median of 0 or less never counts as quick.
  const bool quick = t.medianMs >= 0 && t.levelMedianMs > 0 && t.medianMs <= kShortTimeOfLevel * t.levelMedianMs;
  if (upper && nearlyAll && quick) flags |= kTooEasy;
  return flags;
}

bool EasierThanBelow(int shown, int firstRight, int shownBelow, int firstRightBelow) {
  // Also keeps both divisors below from being zero.
  if (shown < kMinLevelAnswers || shownBelow < kMinLevelAnswers) return false;
  const double share = static_cast<double>(firstRight) / shown;
  const double below = static_cast<double>(firstRightBelow) / shownBelow;
  return share > below + kLevelMargin;
}

std::string FlagName(Flag flag) {
  switch (flag) {
    case kAmbiguous: return "niejednoznaczne?";
    case kTooEasy: return "za łatwe na ten poziom";
  }
  // Reached by a combined mask such as 3, so pass one flag at a time.
  return {};
}

std::string FlagExplanation(Flag flag) {
  switch (flag) {
    case kAmbiguous:
      return "Jedno z błędnych słów wybierano za pierwszym razem częściej niż prawidłowe: zadanie może mieć "
             "dwie dobre odpowiedzi albo mylić.";
    // The 90% is literal text: change it together with kEasyShare.
    case kTooEasy:
      return "Prawie wszyscy (co najmniej 90%) odpowiadali dobrze za pierwszym razem, w czasie wyraźnie "
             "krótszym niż na tym poziomie zwykle: zadanie jest za łatwe na wyższy poziom.";
  }
  return {};
}

std::string LevelFlagExplanation() {
  return "Na tym poziomie dobrych odpowiedzi za pierwszym razem jest wyraźnie więcej (o ponad 5 punktów "
         "procentowych) niż na poziomie niższym: poziom jest łatwiejszy od poprzedniego.";
}

// Kept by hand: a new flag must be added here and in both switches.
std::vector<Flag> AllFlags() { return {kAmbiguous, kTooEasy}; }

}  // namespace taskflags
