#pragma once
#include <string>

// What the engine needs of the training screen.
class ITrainingScreen {
 public:
  virtual ~ITrainingScreen() = default;
  virtual void SetInfo(const std::string& text) = 0;      // information line LInfo
  virtual void SetSecInfo(const std::string& text) = 0;   // second information line LSecInfo
  virtual void HideCenterPanel() = 0;                     // the task area
  virtual void ControlPanelShowStatus(int status) = 0;    // the control bar's ShowStatus
  virtual void HideControlPanel() = 0;
  virtual int StartLevel() const = 0;  // level spinner position when the run started (from 1)
};
