// A page built when first needed is the page built at once: the writes that came before it are
// applied in their order when it is built, and every way of needing it builds it.
#include <QComboBox>
#include <functional>
#include <vector>

#include "ShownPage.h"
#include "platform/UpDown.h"

namespace {

// Order matters: the maximum bounds the position written after it.
const std::vector<std::function<void(ISettingsPage&)>> kWrites = {
    [](ISettingsPage& p) { p.SetMaximum("UDPoziom", 20); },
    [](ISettingsPage& p) { p.SetPosition("UDPoziom", 25); },
    [](ISettingsPage& p) { p.SetLevelMaximum(0, 20); },
    [](ISettingsPage& p) { p.SetText("EPoziomMaterial", "4"); },
    [](ISettingsPage& p) { p.SetItemIndex("CBSzybkosc", 2); },
};

// Sends the same writes to a page built at once and to one not built yet, then compares them. The
// position 25 meets the maximum 20 written before it and ends as 20 on both.
TEST(DeferredPage, WritesBeforeTheBuildArriveInOrder) {
  platform::ScopedMessageRecorder messages;
  TKormelandistavurPanelForm eager;
  TKormelandistavurPanelForm deferred(nullptr, TKormelandistavurPanelForm::Page::WhenNeeded);
  for (const auto& write : kWrites) {
    write(eager);
    write(deferred);
  }
  // Has to stand before PropertiesText(), which builds the page.
  EXPECT_FALSE(deferred.Panel_Kormelandistavur) << "nothing so far needed the page";
  EXPECT_EQ(deferred.PropertiesText(), eager.PropertiesText());
  EXPECT_EQ(static_cast<ISettingsPage&>(deferred).Text("EPoziom"), "20");
  EXPECT_EQ(deferred.UDPoziom->maximum(), 20);
  EXPECT_EQ(deferred.LevelMaximum(0), 20);
}

// Runs each call on a form of its own, since a page built by one call would hide that the next one
// does not build it.
TEST(DeferredPage, EveryWayOfNeedingThePageBuildsIt) {
  platform::ScopedMessageRecorder messages;
  const std::vector<std::pair<const char*, std::function<void(TKormelandistavurPanelForm&)>>> needs = {
      {"Panel", [](TKormelandistavurPanelForm& f) { f.Panel(); }},
      {"BuildPage", [](TKormelandistavurPanelForm& f) { f.BuildPage(); }},
      {"Checked", [](TKormelandistavurPanelForm& f) { static_cast<ISettingsPage&>(f).Checked("CkPoziom"); }},
      {"Text", [](TKormelandistavurPanelForm& f) { static_cast<ISettingsPage&>(f).Text("EPoziom"); }},
      {"HasControl", [](TKormelandistavurPanelForm& f) { static_cast<ISettingsPage&>(f).HasControl("EPoziom"); }},
      {"PropertiesText", [](TKormelandistavurPanelForm& f) { f.PropertiesText(); }},
  };
  for (const auto& [name, need] : needs) {
    SCOPED_TRACE(name);
    TKormelandistavurPanelForm form(nullptr, TKormelandistavurPanelForm::Page::WhenNeeded);
    // This write is held back until the page exists. The maximum of 9 read below shows that each
    // way of building also applies the waiting writes.
    form.SetMaximum("UDPoziom", 9);
    need(form);
    // Stops here on failure, because the next lines dereference the panel and its controls.
    ASSERT_TRUE(form.Panel_Kormelandistavur);
    EXPECT_EQ(form.Panel_Kormelandistavur->objectName(), QStringLiteral("Panel_Kormelandistavur"));
    EXPECT_EQ(form.UDPoziom->maximum(), 9);
    EXPECT_TRUE(static_cast<ISettingsPage&>(form).Checked("CkPoziom"));
  }
}

}  // namespace
