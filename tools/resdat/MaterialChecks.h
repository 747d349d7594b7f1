#pragma once
// Checks of what the material says, beyond what the loader reads: the faults a machine can
// find without understanding Polish. Each finding is a sentence for the content author.
#include <string>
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

}  // namespace materialchecks
