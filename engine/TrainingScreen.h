#pragma once
#include <string>

// The control bar's status messages, in the bar's order.
enum class BarStatus { Dobrze = 0, Zle = 1, MinalCzas = 2, ProszePoprawic = 3, PrawidloweWykonanie = 4, None = 5 };

// The rows of the control bar's info panel.
enum class InfoRow { ModuleName = 1, WorkingTime = 2, TimeLeft = 3, Level = 4, Right = 5, Wrong = 6, LevelNumber = 7 };

// What the engine needs of the training screen.
class ITrainingScreen {
 public:
  virtual ~ITrainingScreen() = default;
  virtual void SetInfo(const std::string& text) = 0;      // information line LInfo
  virtual void SetSecInfo(const std::string& text) = 0;   // second information line LSecInfo
  virtual void HideCenterPanel() = 0;                     // the task area
  virtual void ControlPanelShowStatus(BarStatus status) = 0;  // the control bar's ShowStatus
  virtual void HideControlPanel() = 0;
  virtual int StartLevel() const = 0;  // level spinner position when the run started (from 1)
};

// A screen that shows nothing: for measurements that drive the engine alone.
class NullTrainingScreen : public ITrainingScreen {
 public:
  void SetInfo(const std::string&) override {}
  void SetSecInfo(const std::string&) override {}
  void HideCenterPanel() override {}
  void ControlPanelShowStatus(BarStatus) override {}
  void HideControlPanel() override {}
  int StartLevel() const override { return 1; }
};
