#pragma once
#include <QFrame>
#include <QPointer>
#include <string>

#include "engine/SettingsPage.h"
#include "settings/ThisPanelCont.h"

// The settings form the host gets from the module: its panel Panel_Kormelandistavur holds the
// whole page. The host may take the panel into its own window; the form still owns it and
// destroys it with itself. Towards the engine the form is the settings page, with control
// names given without the module prefix.
class TKormelandistavurPanelForm : public CThisPanelCont, public ISettingsPage {
  Q_OBJECT
 public:
  explicit TKormelandistavurPanelForm(QWidget* owner = nullptr);
  ~TKormelandistavurPanelForm() override;

  QPointer<QFrame> Panel_Kormelandistavur;

  // ISettingsPage
  bool HasControl(const std::string& name) const override;
  std::string Text(const std::string& edit) const override;
  void SetText(const std::string& edit, const std::string& text) override;
  bool Checked(const std::string& box) const override;
  int ItemIndex(const std::string& combo) const override;
  void SetItemIndex(const std::string& combo, int index) override;
  void SetPosition(const std::string& spinner, int position) override;
  void SetMaximum(const std::string& spinner, int maximum) override;
  void SetLevelMaximum(int index, int value) override { CThisPanelCont::SetLevelMaximum(index, value); }
  // ParamListToText of CollectControlParams on the panel; empty once the panel is gone.
  std::string PropertiesText() override;

 private:
  template <class T>
  T* Find(const std::string& name) const;
};
