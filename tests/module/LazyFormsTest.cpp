// The forms' widgets wait for their first need, and a host never sees the difference: the page
// it gets holds what the material set on it, and the training form comes with its summary.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <filesystem>

#include "common/TestFiles.h"
#include "components/InfoPanel.h"
#include "module/KormelandistavurClasses.h"
#include "module/ScriptModule.h"
#include "platform/HostDir.h"
#include "platform/MessageService.h"
#include "platform/UpDown.h"
#include "screen/KormelandistavurForm.h"
#include "settings/PanelCont.h"

namespace {

TEST(LazyForms, WhatAHostGetsIsWhatFormsBuiltAtOnceGive) {
  platform::ScopedMessageRecorder messages;
  testfiles::TempDir dir;
  // The archive has to be in the host directory before the forms are initialized, as the start
  // returns -1 without it.
  std::filesystem::copy_file(KV_BIN_DIR "/qev_Kormelandistavur.dat", dir.file("qev_Kormelandistavur.dat"));
  platform::SetHostDirectory(dir.str());
  ASSERT_EQ(InitializeScriptForms(reinterpret_cast<TApplication*>(qApp), nullptr), 0);
  // Both checks must come before the first Get...Address call, since asking for a form is what
  // gets its widgets built.
  EXPECT_FALSE(module::State().settingsForm->Panel_Kormelandistavur) << "built before anyone needed it";
  EXPECT_FALSE(module::State().trainingForm->infoPanel) << "built before anyone needed it";

  // The same material read into forms built at once.
  TKormelandistavurPanelForm eagerPage;
  // The main form takes the page by reference, so what it reads from the material can reach
  // eagerPage; a failed load would leave nothing to compare with.
  TKormelandistavurMainForm eagerForm(eagerPage);
  ASSERT_FALSE(eagerForm.loadFailed);

  auto* panel = static_cast<QFrame*>(GetPanelAddress());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->objectName(), QStringLiteral("Panel_Kormelandistavur"));
  auto& page = *module::State().settingsForm;
  EXPECT_EQ(page.PropertiesText(), eagerPage.PropertiesText());
  for (const char* spinner : {"KormelandistavurUDPoziom", "KormelandistavurUDPoziomMaterial"}) {
    SCOPED_TRACE(spinner);
    // findChild looks the spinner up by object name and gives null when there is none, so both
    // pointers are checked before maximum() is read.
    const auto* mine = panel->findChild<TUpDown*>(QLatin1String(spinner));
    const auto* eager = eagerPage.Panel_Kormelandistavur->findChild<TUpDown*>(QLatin1String(spinner));
    ASSERT_TRUE(mine != nullptr && eager != nullptr);
    EXPECT_EQ(mine->maximum(), eager->maximum()) << "the material's level range reached the page";
  }
  for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(page.LevelMaximum(kind), eagerPage.LevelMaximum(kind));

  auto* form = static_cast<QWidget*>(GetExerFormAddress());
  ASSERT_NE(form, nullptr);
  EXPECT_NE(form->findChild<InfoPanel*>(QStringLiteral("InfoPanel")), nullptr);
  // The cast goes through QWidget* first because a base class part can lie at another address than
  // the whole object, and void* compares bare addresses.
  EXPECT_EQ(GetPropFormAddress(), static_cast<void*>(static_cast<QWidget*>(&page)));
  FinalizeScriptForms();
  // The directory setting outlives this test while dir does not, so the path is replaced once the
  // forms are finalized.
  platform::SetHostDirectory("");
}

}  // namespace
