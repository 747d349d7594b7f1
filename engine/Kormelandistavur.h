#pragma once
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/Ccwiczenie.h"
#include "engine/Cproperties.h"
#include "engine/Cwyniki.h"
#include "engine/EngineError.h"
#include "engine/Material.h"
#include "include/ScriptModule.h"
#include "platform/Clock.h"
#include "support/ResDatFile.h"

class ISettingsPage;

inline constexpr const char* kArchiveFile = "qev_Kormelandistavur.dat";

// What drawing the next task brought about, for the run controller to act on.
struct TaskDraw {
  bool drawn = false;     // the task record holds the new task
  char levelChange = 0;   // the level decision taken on the way, as in `levelChange`; 0 for none
  bool endOfScale = false;  // the decision ran past an end of the level scale: the training ends
};

// The exercise engine: owns the archive, the material, the settings of the run, the task being
// drawn, the answer records and the results. It reads and moves the settings page, which must
// outlive it; it knows nothing of the screen or of the run's states.
class CKormelandistavur {
 public:
  explicit CKormelandistavur(ISettingsPage& page);
  ~CKormelandistavur();
  CKormelandistavur(const CKormelandistavur&) = delete;
  CKormelandistavur& operator=(const CKormelandistavur&) = delete;

  // Reads both material files of the archive into levels and levelCount; when it fails,
  // loadFailure says why (see ::LoadMaterial).
  bool LoadMaterial();
  // Reads the settings page into properties (see the free function).
  bool SetPropertiesFromForm();
  // Start of a run: pause total 0, run start now, task record reset, no level change.
  void ResetRun();

  // The position in levels that the next task comes from.
  int EffectiveLevel() const;
  // Fills task with the next task of level a (the effective level); may take a level decision
  // and move the level. Raises EngineError for a level without tasks, except at the end of the
  // scale, which is reported with drawn false instead so that the end is not lost.
  TaskDraw NextTask(int a);
  void DrawTask(int a);
  // The level to draw from after level a ran out; endOfScale when there is none to go on with.
  int SelectLevel(int a, bool& endOfScale);
  bool DecideLevel();
  bool LevelUp(int count);
  bool LevelDown();

  // Results (Cwyniki.cpp).
  AnswerCounts CountAnswers() const;
  void CloseSegment();
  void CollectResults();
  void ResetResults();
  std::string ClosingText(double percent, bool userBreak) const;
  // The record as the closing would fold it now, for the summary shown while paused.
  TRN_RESULTS SummaryNow() const;
  // Appends the answer record of the task just ended, and reports it to answerCallback.
  void AddAnswerRecord();
  // Answers recorded in this run so far: those of the closed segments and of the open one.
  int RecordedAnswers() const;
  // The level the tasks come from, counted from 1 (the material level's in material practice).
  int ShownLevelNumber() const { return (properties.materialPractice ? properties.materialLevel : properties.level) + 1; }
  // A fresh record for the next run, carrying the host's two numbers.
  void BeginRecord(std::int32_t hostParam1, std::int32_t hostParam2);
  // The end of a run: the record closed, handed to the callback (when there is one) and reset.
  void DeliverRun(bool userBreak, TRN_RESULTS_CALLBACK callback);
  // The closing of a run up to the callback: folds and logs, sets Percent and UsrBreak and
  // returns the record to hand to the host. The caller resets it after the callback.
  const TRN_RESULTS& CloseRun(bool userBreak);

  // The engine's pseudo-random generator; it covers any level size.
  void Seed(std::uint32_t seed) { random_.seed(seed); }
  void SeedFromClock();
  int RandomBelow(int n);  // random number modulo n; n > 0

  RESDATFILE archive;
  std::string loadFailure;
  CCwiczenie task;
  Cproperties properties;
  CVektorPoziomow levels;
  std::vector<CWyniki> answerRecords;
  TRN_RESULTS results{};
  std::vector<TRN_RESULTS> segments;
  platform::DayTime pauseTimeTotal = 0;
  platform::DayTime runStart = 0;
  // The host's answer callback, or none: then nothing of an answer goes beyond its record.
  TRN_ANSWER_CALLBACK answerCallback = nullptr;
  char levelChange = 0;  // 0 none, 'C' same, 'N' next (harder), 'P' previous (easier)
  int startLevel = 1;    // the level spinner's position when the run started, the segments' start
  std::array<std::int32_t, 3> levelCount{};  // all, sentences file, pairs file

 private:
  int MaterialLevelIndex(int fallback) const;

  ISettingsPage& page_;
  std::mt19937 random_;
};
