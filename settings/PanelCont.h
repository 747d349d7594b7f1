#pragma once
#include <QFrame>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "engine/SettingsPage.h"
#include "settings/ThisPanelCont.h"

// The settings form the host gets from the module: its panel Panel_Kormelandistavur holds the
// whole page. The host may take the panel into its own window; the form still owns it and
// destroys it with itself. Towards the engine the form is the settings page, with control
// names given without the module prefix.
//
// The page may be built when first needed instead of with the form (a host that never opens the
// settings does not pay for them): then Panel(), BuildPage() or any read of the page builds it,
// and the writes that came before (the material loader's level ranges) are applied to it in order.
class TKormelandistavurPanelForm : public CThisPanelCont, public ISettingsPage {
  Q_OBJECT
 public:
  enum class Page { Now, WhenNeeded };
  explicit TKormelandistavurPanelForm(QWidget* owner = nullptr, Page page = Page::Now);
  ~TKormelandistavurPanelForm() override;

  // Null until the page is built; Panel() builds it.
  QPointer<QFrame> Panel_Kormelandistavur;
  QFrame* Panel();
  void BuildPage();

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
  // The page's control of that name, the page built first.
  template <class T>
  T* Find(const std::string& name) const;
  // Applies a write now, or keeps it for the page's building.
  void Write(std::function<void()> write);

  bool pageBuilt_ = false;
  std::vector<std::function<void()>> pendingWrites_;
};
