#pragma once
// The line grammar of the two material files, on their Windows-1250 bytes, and what the
// loader can tell a content author about the lines it read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Material.h"

namespace material {

inline constexpr std::size_t kMaxLineBytes = 9998;  // before the line end
inline constexpr int kMaxWords = 20;
inline constexpr std::size_t kMaxWordBytes = 25;
// Room the text of one task line takes at most, in UTF-8.
inline constexpr std::size_t kMaxTaskText = 2048;

// The first 20 words of a line. The words are views into the line (no allocation per word);
// a longer word is cut to its first 25 bytes.
// What the splitting noted about the bytes of a word (as read, so within its first 25 bytes).
inline constexpr std::uint8_t kMarkHigh = 1;    // a byte above 0x7F
inline constexpr std::uint8_t kMarkComma = 2;   // ","
inline constexpr std::uint8_t kMarkDash = 4;    // "-"
inline constexpr std::uint8_t kMarkOpen = 8;    // "("
inline constexpr std::uint8_t kMarkClose = 16;  // ")"

// What the splitting saw among all the bytes of a line, noted with the same look at each byte
// that finds the words, so that the loader's checks of damaged material need no pass of their own.
inline constexpr std::uint8_t kSawCr = 1;          // a CR
inline constexpr std::uint8_t kSawControl = 2;     // a control byte no text holds (white space aside)
inline constexpr std::uint8_t kSawUnassigned = 4;  // a byte Windows-1250 leaves unassigned

struct LineWords {
  // A word as a plain pair, so that the array is left unset past the words read: a line is split
  // once per line, and most lines use few of the 20 slots.
  struct Word {
    const char* data;
    std::size_t size;
  };
  Word word[kMaxWords];
  std::uint8_t marks[kMaxWords];  // kMark... of each word read
  int count = 0;           // words read; only the first `count` slots of word and marks are set
  bool wordCut = false;    // some word was longer than 25 bytes
  bool moreWords = false;  // words from the 21st on were ignored
  std::uint8_t saw = 0;    // kSaw... of all the line's bytes, the words' and the blanks' alike

  // Empty outside the words read, so no index reads past the line.
  std::string_view operator[](int i) const {
    return i >= 0 && i < count ? std::string_view(word[i].data, word[i].size) : std::string_view();
  }
};

// Splits at white space: blank, tab, CR, LF, VT, FF, and a zero byte.
LineWords SplitWords(std::string_view line);

enum class LineKind { kEmpty, kLevelMarker, kTask };
LineKind Classify(const LineWords& words);

// Fills a task of kind 1 (sentence) or 2 (pairs) from a task line's words; the strings come
// out in UTF-8. gapBeforeFirstWord, when given, tells whether the word list starts with "("
// so the task has no correct word (its correct answer is left empty).
CZestaw ParseTaskLine(const LineWords& words, int kind, bool* gapBeforeFirstWord = nullptr);
// The same, packed as a level keeps it: the task's text is written at `text`, which has room for
// kMaxTaskText bytes, and the task's pieces lie in its first TextBytes() bytes.
PackedTask ParsePackedTaskLine(const LineWords& words, int kind, char* text, bool* gapBeforeFirstWord = nullptr);

// The task lines that follow a "POZIOM" line, and their bytes (line ends not counted).
struct LevelAhead {
  int tasks = 0;
  std::size_t bytes = 0;
  bool operator==(const LevelAhead&) const = default;
};
// The same for each "POZIOM" line of a file's bytes ([0]: before the first one).
std::vector<LevelAhead> TasksPerLevel(const char* data, std::size_t size);

}  // namespace material

// Where a stored task came from.
struct MaterialSource {
  int part = 0;  // 1 sentences file, 2 pairs file
  int line = 0;  // counted from 1 in its file
  bool operator==(const MaterialSource&) const = default;
};

// Something in the material that the loader read but that a content author should look at.
struct MaterialNote {
  enum class Kind {
    kTaskBeforeFirstLevel,  // a task line before any "POZIOM" line: dropped (or, at the top of
                            // the pairs file, joined to the last sentence level)
    kGapBeforeFirstWord,    // no correct word (the word list opens the line, or no word follows
                            // the numbering): the task cannot be answered and is dropped
    kWordCut,               // a word longer than 25 bytes: cut to 25
    kTooManyWords,          // more than 20 words: the rest ignored
  };
  Kind kind = Kind::kTaskBeforeFirstLevel;
  MaterialSource source;
  int level = -1;  // level the task went to; -1 when it was dropped or the line is no task
  int task = -1;   // its index in that level
};

// Optional out-parameter of LoadMaterial for tools: notes in file order, and for every stored
// task its source line (sources[level][task]).
struct MaterialDiagnostics {
  std::vector<MaterialNote> notes;
  std::vector<std::vector<MaterialSource>> sources;
};
