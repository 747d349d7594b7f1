#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TextStore.h"

class RESDATFILE;
class ISettingsPage;
struct MaterialDiagnostics;  // engine/MaterialLines.h

inline constexpr const char* kSentencesFile = "qev_Kormelandistavur_zdania.txt";
inline constexpr const char* kPairsFile = "qev_Kormelandistavur_poziomy.txt";

// One task. Strings are UTF-8 (the material files are Windows-1250).
struct CZestaw {
  std::array<std::string, 4> lines;      // sentence task: [0] the words before the gap, each + " "
  std::array<std::string, 4> pairWords;  // pairs task: [0],[1] pair 1, [2] first word of pair 2
  std::string correctAnswer;             // as written in the file
  std::array<std::string, 4> answers;    // [0..2] wrong, [3] correct, all trimmed
  std::int32_t lineCount = 0;
  std::int32_t answerCount = 0;
  std::int32_t kind = 0;  // 1 sentence, 2 pairs
  // Where the line is, as its file numbers it: the level (its n-th "POZIOM", 0 before the
  // first), the place among that level's task lines, from 1; and the line's TaskKey.
  std::int32_t fileLevel = 0;
  std::int32_t place = 0;
  std::uint64_t key = 0;
};

// A task as a level keeps it: its thirteen fields are pieces of one text, and the texts of a
// level's tasks lie back to back in the level's store (a TaskList). A level of a large material
// holds a million of them; thirteen strings each would take ten times the material's size.
class PackedTask {
 public:
  static constexpr int kFields = 13;  // lines[0..3], pairWords[0..3], correctAnswer, answers[0..3]
  static constexpr int kCorrect = 8;
  static constexpr int kAnswers = 9;
  static constexpr std::size_t kMaxText = 0xFFFF;  // pieces are counted in 16 bits

  struct Piece {
    std::uint16_t at = 0;
    std::uint16_t size = 0;
  };

  PackedTask() = default;
  // A text of `size` bytes (at most kMaxText), and where in it each field lies; a task read from
  // a line has its words (each in UTF-8 with a blank after it) in the first wordBytes bytes.
  PackedTask(std::size_t size, const std::array<Piece, kFields>& fields, std::int32_t lineCount,
             std::int32_t answerCount, std::int32_t kind, std::size_t wordBytes = 0)
      : fields_(fields), textSize_(static_cast<std::uint16_t>(size)), wordBytes_(static_cast<std::uint16_t>(wordBytes)),
        lineCount_(static_cast<std::int8_t>(lineCount)), answerCount_(static_cast<std::int8_t>(answerCount)),
        kind_(static_cast<std::int8_t>(kind)) {}

  // Field i of the task whose text begins at `text`.
  std::string_view Field(const char* text, int i) const {
    const Piece p = fields_[static_cast<std::size_t>(i)];
    return {text + p.at, p.size};
  }
  std::size_t FieldSize(int i) const { return fields_[static_cast<std::size_t>(i)].size; }
  CZestaw Unpack(const char* text) const;
  // Where the task's line is in its file (CZestaw's fields of the same names).
  void SetOrigin(std::int32_t fileLevel, std::int32_t place) {
    fileLevel_ = fileLevel;
    place_ = place;
  }
  // The task's key (CZestaw::key), in one of two ways. Worked out again from the task's words
  // whenever it is read: for a line whose words were all read whole and convert back to the
  // same bytes, the words are what the key is taken over. Otherwise kept after the text:
  // `text` is where the task's text begins, with room for kKeptKeyBytes past TextBytes().
  void KeyFromWords() { key_ = KeyWay::kFromWords; }
  void KeepKey(char* text, std::uint64_t key);
  std::uint64_t Key(const char* text) const;
  static constexpr std::size_t kKeptKeyBytes = sizeof(std::uint64_t);
  std::int32_t kind() const { return kind_; }
  std::size_t TextBytes() const { return textSize_; }
  // What the task takes of its list's store: its text and a kept key.
  std::size_t StoredBytes() const { return textSize_ + (key_ == KeyWay::kKept ? kKeptKeyBytes : 0); }

 private:
  friend class TaskList;
  enum class KeyWay : std::uint8_t { kNone, kFromWords, kKept };
  // 80 bytes on a 64-bit build: a level of a large material holds a million records.
  std::size_t at_ = 0;  // where the text begins in its list's store
  std::array<Piece, kFields> fields_{};
  std::uint16_t textSize_ = 0;
  std::uint16_t wordBytes_ = 0;
  // A task's counts are a few (at most 4): a byte each leaves room for its origin.
  std::int8_t lineCount_ = 0;
  std::int8_t answerCount_ = 0;
  std::int8_t kind_ = 0;
  KeyWay key_ = KeyWay::kNone;
  std::int32_t fileLevel_ = 0;
  std::int32_t place_ = 0;
};

// The tasks of a level, packed. Tasks go in and come out as CZestaw copies; reading one by its
// index or by iterating gives a fresh CZestaw.
class TaskList {
 public:
  class const_iterator {
   public:
    using value_type = CZestaw;
    using difference_type = std::ptrdiff_t;
    const_iterator() = default;
    const_iterator(const TaskList* list, std::size_t i) : list_(list), i_(i) {}
    CZestaw operator*() const { return (*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++i_;
      return was;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const TaskList* list_ = nullptr;
    std::size_t i_ = 0;
  };

  TaskList() = default;
  TaskList(std::initializer_list<CZestaw> tasks);
  TaskList& operator=(std::initializer_list<CZestaw> tasks);

  std::size_t size() const { return tasks_.size(); }
  bool empty() const { return tasks_.empty(); }
  // Room for `tasks` more tasks and `textBytes` more of their text.
  void ReserveMore(std::size_t tasks, std::size_t textBytes);
  void clear() {
    tasks_.clear();
    text_.clear();
  }
  // Throws std::length_error when the texts take more than PackedTask::kMaxText bytes (no task
  // read from a material comes near: its words are few and short).
  void push_back(const CZestaw& task);
  // The loader's way in, without a copy: the task's text is written at TextRoom(n), then the
  // task (StoredBytes() <= n) is added with Append.
  char* TextRoom(std::size_t n) { return text_.Room(n); }
  void Append(const PackedTask& task) {
    tasks_.push_back(task);
    tasks_.back().at_ = text_.Commit(task.StoredBytes());
  }
  // Gives back the room held for tasks and texts that did not come.
  void ShrinkToFit();

  CZestaw operator[](std::size_t i) const { return tasks_[i].Unpack(Text(i)); }
  std::string_view Field(std::size_t i, int field) const { return tasks_[i].Field(Text(i), field); }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, tasks_.size()}; }
  // All tasks as records, for a tool that wants to hold them so.
  operator std::vector<CZestaw>() const;  // NOLINT: implicit on purpose
  // Memory the list takes: its records and their texts, with the room held in reserve for both.
  std::size_t HeldBytes() const;

 private:
  const char* Text(std::size_t i) const { return text_.data() + tasks_[i].at_; }
  std::vector<PackedTask> tasks_;
  TextStore text_;
};

// One difficulty level.
struct CPoziom {
  std::int32_t number = 0;
  TaskList tasks;
  std::vector<std::int32_t> drawn;  // indices of the tasks drawn since the last clear
};

// All levels: the sentence levels first, then the pair levels; level i has number i.
class CVektorPoziomow {
 public:
  void AddLevel(const CPoziom& level);
  bool AddTask(int level, const CZestaw& task);
  // The loader's way in: the task's text written at TaskTextRoom, as TaskList::Append.
  // Per task line of a large material, so kept inline.
  char* TaskTextRoom(int level, std::size_t bytes) {
    return Valid(level) ? levels_[static_cast<std::size_t>(level)].tasks.TextRoom(bytes) : nullptr;
  }
  bool AddTask(int level, const PackedTask& task) {
    if (!Valid(level)) return false;
    levels_[static_cast<std::size_t>(level)].tasks.Append(task);
    FlagAdded(level);
    return true;
  }
  // Room for count more tasks and textBytes more of their text, so the loader sizes a level once;
  // FinishLevel gives back what was not used.
  void ReserveTasks(int level, int count, std::size_t textBytes);
  void FinishLevel(int level);
  int TaskCount(int level) const;
  int RemainingCount(int level) const;
  CZestaw GetTask(int task, int level) const;
  bool IsDrawn(int task, int level) const;
  void MarkDrawn(int level, int task);
  void ClearDrawn(int level);

  int size() const { return static_cast<int>(levels_.size()); }
  const CPoziom& operator[](int i) const { return levels_[static_cast<std::size_t>(i)]; }
  void clear() {
    levels_.clear();
    drawnFlags_.clear();
  }

 private:
  bool Valid(int level) const { return level >= 0 && level < size(); }
  // The drawn flag of the task just added. An index marked before its task existed is drawn
  // from the start (rare; nothing is drawn while loading).
  void FlagAdded(int level) {
    const CPoziom& l = levels_[static_cast<std::size_t>(level)];
    drawnFlags_[static_cast<std::size_t>(level)].push_back(!l.drawn.empty() && MarkedEarly(l));
  }
  static bool MarkedEarly(const CPoziom& level);
  std::vector<CPoziom> levels_;
  // Per level, one flag per task: whether `drawn` holds its index, so IsDrawn is O(1).
  std::vector<std::vector<bool>> drawnFlags_;
};

// Reads both material files of the archive into levels; levelCount gets [all, sentences, pairs].
// Logs its progress and tells the settings page the level counts. True when both files were read.
// diagnostics, when given, collects what a content author should look at (tools only).
// A refusal logs its cause before the part's error line; failure, when given, gets the cause
// (Polish, lower case, without a full stop: "plik urywa się w pół wiersza (część 1, wiersz 7)").
// Refused besides a missing or damaged archive and a missing file: a line longer than the limit,
// a control byte no text holds, a last line cut short, a file without a task, a sentences file
// of one level.
bool LoadMaterial(RESDATFILE& archive, CVektorPoziomow& levels, std::array<std::int32_t, 3>& levelCount,
                  ISettingsPage& page, MaterialDiagnostics* diagnostics = nullptr, std::string* failure = nullptr);
