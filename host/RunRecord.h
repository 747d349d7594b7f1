#pragma once
#include <QString>
#include <cstdint>

#include "include/ScriptModule.h"

// The host's own copy of one run's results: every field of TRN_RESULTS, with the two module
// strings resolved to UTF-8 text while the callback still had them.
struct RunRecord {
  double StartTime = 0;
  double CzasPracy = 0;
  double PauseTime = 0;
  int HostParam1 = 0;
  int HostParam2 = 0;
  int LevelStart = 0;
  int LevelStop = 0;
  int Correct = 0;
  int Incorrect = 0;
  int Total = 0;
  int TimeExp = 0;
  int Pauses = 0;
  int Reserved = 0;
  int Corrections = 0;
  float Score = 0;
  float MinTime = 0;
  float MaxTime = 0;
  float AvgTime = 0;
  QString Script;
  QString Props;
  double Percent = 0;
  bool UsrBreak = false;

  bool operator==(const RunRecord&) const = default;

  // A run closed before its first task keeps the record's reset values (level 100 to 0, the
  // shortest answer longer than the longest): it is stored as it came but counts for nothing.
  bool HasTasks() const { return Total > 0; }
};

// Copies the numbers of `results`; `resolve` turns a string handle into its Windows-1250 text
// (null: the strings stay empty).
using ResultsStringFn = const char* (*)(uint32_t);
// The UTF-8 text of a module string handle; empty for 0 or without a resolver.
QString ResolveResultsString(ResultsStringFn resolve, uint32_t handle);
RunRecord CopyResults(const TRN_RESULTS& results, ResultsStringFn resolve);
