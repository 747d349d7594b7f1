#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
};

// One difficulty level.
struct CPoziom {
  std::int32_t number = 0;
  std::vector<CZestaw> tasks;
  std::vector<std::int32_t> drawn;  // indices of the tasks drawn since the last clear
};

// All levels: the sentence levels first, then the pair levels; level i has number i.
class CVektorPoziomow {
 public:
  void AddLevel(const CPoziom& level);
  bool AddTask(int level, const CZestaw& task);
  bool AddTask(int level, CZestaw&& task);  // the loader's way in: no second copy of every string
  void ReserveTasks(int level, int count);  // room for count tasks in all, so the loader sizes a level once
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
  std::vector<CPoziom> levels_;
  // Per level, one flag per task: whether `drawn` holds its index, so IsDrawn is O(1).
  std::vector<std::vector<bool>> drawnFlags_;
};

// Reads both material files of the archive into levels; levelCount gets [all, sentences, pairs].
// Logs its progress and tells the settings page the level counts. True when both files were read.
// diagnostics, when given, collects what a content author should look at (tools only).
bool LoadMaterial(RESDATFILE& archive, CVektorPoziomow& levels, std::array<std::int32_t, 3>& levelCount,
                  ISettingsPage& page, MaterialDiagnostics* diagnostics = nullptr);
