#pragma once
#include <array>
#include <string>

#include "engine/BarStatus.h"
#include "include/ScriptModule.h"
#include "platform/Clock.h"

// The colours of the large frame round the task.
enum class FrameMark { Right, Wrong, Correction };

// What the run controller asks of the training screen: what to show, never what to decide.
// The training form implements it with widgets; tests implement it with a recorder.
class IRunView {
 public:
  virtual ~IRunView() = default;

  // --- The run ---
  virtual void SetInfo(const std::string& text) = 0;     // information line LInfo
  virtual void SetSecInfo(const std::string& text) = 0;  // second information line LSecInfo
  virtual void HideCenterPanel() = 0;                    // the task area
  virtual void ShowCenterPanel() = 0;
  // A new run with its settings read: the form laid out and the bar set up, the grid empty.
  virtual void PrepareRun() = 0;
  // Before each draw: the grid emptied, the key-repeat lock off.
  virtual void ClearTask() = 0;
  // Lays out and fills the task just drawn; false (after telling the user) when that failed.
  virtual bool ShowTask() = 0;
  // A draw failed: the user is told, nothing half-drawn stays and nothing can be answered.
  virtual void ShowTaskError() = 0;
  // Ends the run: the results go to the host and the form closes.
  virtual void CloseRun() = 0;
  virtual void ShowLevelMessage(const std::string& text) = 0;
  // The summary panel while paused; Hide is harmless when it is not shown.
  virtual void ShowSummary(const TRN_RESULTS& summary, platform::DayTime totalTime) = 0;
  virtual void HideSummary() = 0;
  virtual int LevelSpinnerPosition() const = 0;

  // --- The control bar ---
  virtual bool HasControlBar() const = 0;
  virtual void ControlPanelShowStatus(BarStatus status) = 0;  // the control bar's ShowStatus
  virtual void HideControlPanel() = 0;
  virtual void ShowControls(bool all) = 0;
  virtual void ShowClock() = 0;
  virtual void SetClockFill(double fraction) = 0;
  virtual void SetInfoRow(InfoRow row, const std::string& text) = 0;
  virtual void SetAnswerButtonsVisible(bool visible) = 0;
  virtual void PlaySound(const char* name, int flags) = 0;

  // --- The task's grid ---
  // Whether each task line holds the correct answer in its gap (lines beyond the task stay true).
  virtual bool JudgeLines(std::array<bool, 4>& lineOK) const = 0;
  virtual void ShowBigFrame(FrameMark mark) = 0;
  virtual void HideCursor() = 0;
  // The wrong lines open again for a correction, the bar's answering parts back.
  virtual void ReopenWrongLines(const std::array<bool, 4>& lineOK) = 0;
  virtual void RevealCorrectAnswer() = 0;
  // The reaction time has passed: the cursor goes, the clock runs down, the buttons hide.
  virtual void StartTimeOut() = 0;
  virtual void StopClockRunDown() = 0;
  // Between tasks: the answer frames and the large frame go.
  virtual void HideTaskFrames() = 0;
};
