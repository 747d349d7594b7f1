#pragma once
// Checks of what the material says, beyond what the loader reads: the faults a machine can
// find without understanding Polish. Each finding is a sentence for the content author.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Material.h"

namespace materialchecks {

// An answer (correct or wrong) that is itself a word of the shown text, or a run of its words:
// the reader can rule out or pick that answer without reading the task.
std::vector<std::string> AnswerInShownText(const CZestaw& task);

// "z" or "w" followed by a word that takes "ze" or "we" in front of it ("z szkła", "w wtorek"):
// in the sentence itself or where the sentence ends in "z"/"w" and an answer fills the gap.
std::vector<std::string> PrepositionForms(const CZestaw& task);

// A pair of the pairs file whose two words both stand in one sentence task (its words and its
// correct answer), compared by their first letters so that inflected forms meet ("prosię",
// "prosięta").
struct Overlap {
  int pairLevel = 0, pairTask = 0;          // the pairs task
  int sentenceLevel = 0, sentenceTask = 0;  // the sentence task that says the same
  std::string pair;                         // "kowal - żelazo"
};
std::vector<Overlap> FindOverlaps(const CVektorPoziomow& levels);

// The correct answer's root (its beginning, or what follows a prefix: "od|latują") inside another
// word of the task ("przy|latują", "pół|noc") while no wrong answer carries it: the reader can
// pick the answer by its look.
std::vector<std::string> RootGiveAway(const CZestaw& task);

// A pairs task whose correct answer is the only infinitive among the four options, or the only
// option that is not one: the part of speech picks the answer.
std::vector<std::string> InfinitiveGiveAway(const CZestaw& task);

// Two tasks, in any levels of either file, whose content words mostly coincide: most likely the
// same fact asked twice.
struct Repeat {
  int level = 0, task = 0;            // the later task
  int earlierLevel = 0, earlierTask = 0;
  std::vector<std::string> shared;    // the coinciding words of the later task
};
std::vector<Repeat> FindRepeats(const CVektorPoziomow& levels);

// What a material file's "POZIOM" lines carry after the marker, in file order (UTF-8): the loader
// ignores it, so it serves as the level's comment. A level whose comment holds kSharedRootMark
// builds words from one root on purpose and is left out of RootGiveAway.
inline constexpr std::string_view kSharedRootMark = "wspólny rdzeń";
std::vector<std::string> LevelComments(std::string_view cp1250File);
bool SharesRootOnPurpose(const std::string& comment);

// Task lines of a file (Windows-1250 bytes, kind 1 or 2) that name no correct answer: no word
// opens the "(" list, or the word before the list is only a separator or punctuation ("pies -
// (…)"). A list that opens the line is the loader's own note and not repeated here.
struct LineFinding {
  int line = 0;  // counted from 1
  std::string text;
};
std::vector<LineFinding> LinesWithoutAnswer(std::string_view cp1250File, int kind);

}  // namespace materialchecks
