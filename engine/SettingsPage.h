#pragma once
#include <string>

// What the engine needs of the settings page. Controls are named without the module prefix
// ("EPoziom", "UDPoziom", "CkPoziom"); texts are UTF-8.
class ISettingsPage {
 public:
  virtual ~ISettingsPage() = default;

  virtual bool HasControl(const std::string& name) const = 0;
  // Edit fields.
  virtual std::string Text(const std::string& edit) const = 0;
  virtual void SetText(const std::string& edit, const std::string& text) = 0;
  // Check boxes and radio buttons.
  virtual bool Checked(const std::string& box) const = 0;
  // Combo boxes: selected item index (-1 none).
  virtual int ItemIndex(const std::string& combo) const = 0;
  virtual void SetItemIndex(const std::string& combo, int index) = 0;
  // Up-down spinners. The position is kept within the range and written into the spinner's
  // edit field; a maximum below the minimum leaves the range at its minimum.
  virtual void SetPosition(const std::string& spinner, int position) = 0;
  virtual void SetMaximum(const std::string& spinner, int maximum) = 0;
  // Level counts: 0 all levels, 1 sentence levels, 2 pair levels.
  virtual void SetLevelMaximum(int index, int value) = 0;
  // The page's state as the properties text (name=value; per control).
  virtual std::string PropertiesText() = 0;
};

// A page that holds nothing and shows nothing: for tools and measurements that load the
// material without a settings page.
class NullSettingsPage : public ISettingsPage {
 public:
  bool HasControl(const std::string&) const override { return false; }
  std::string Text(const std::string&) const override { return {}; }
  void SetText(const std::string&, const std::string&) override {}
  bool Checked(const std::string&) const override { return false; }
  int ItemIndex(const std::string&) const override { return -1; }
  void SetItemIndex(const std::string&, int) override {}
  void SetPosition(const std::string&, int) override {}
  void SetMaximum(const std::string&, int) override {}
  void SetLevelMaximum(int, int) override {}
  std::string PropertiesText() override { return {}; }
};
