#pragma once
// The module in this process: its exports' code driven with hand-made ticks, each run played by
// the training driver inside the form's modal loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <vector>

#include "common/TestFiles.h"
#include "common/TrainingDriver.h"
#include "include/ScriptModule.h"
#include "platform/HostDir.h"
#include "platform/MessageService.h"
#include "platform/WavePlayer.h"

// The records of the runs, as the results callback got them.
inline std::vector<TRN_RESULTS> delivered;
inline void OnResults(TRN_RESULTS* r) { delivered.push_back(*r); }

class ModuleInProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(KV_BIN_DIR "/qev_Kormelandistavur.dat", dir_.file("qev_Kormelandistavur.dat"));
    platform::SetHostDirectory(dir_.str());
    platform::SetNowForTesting(platform::EncodeDateTime(2026, 12, 23, 9, 0, 0));
    TKormelandistavurMainForm::SetManualTimersForTesting(true);
    delivered.clear();
    ASSERT_EQ(InitializeScriptForms(reinterpret_cast<TApplication*>(qApp),
                                    reinterpret_cast<TScreen*>(QGuiApplication::primaryScreen())),
              0);
    SetCallbackFunction(OnResults);
    auto* panel = static_cast<QWidget*>(GetPanelAddress());
    ASSERT_NE(panel, nullptr);
    panel->findChild<QComboBox*>(QStringLiteral("KormelandistavurCBSzybkosc"))->setCurrentIndex(2);
    // No training-time limit: the runs end where the test stops them.
    panel->findChild<QCheckBox*>(QStringLiteral("KormelandistavurCkCzasTreningu"))->setChecked(false);
  }
  void TearDown() override {
    FinalizeScriptForms();
    TKormelandistavurMainForm::SetManualTimersForTesting(false);
    platform::ResetClock();
    platform::SetHostDirectory("");
  }

  TKormelandistavurMainForm& Form() { return *static_cast<TKormelandistavurMainForm*>(GetExerFormAddress()); }

  // One run through ShowExerForm, played by the driver inside the form's modal loop.
  void PlayRun(std::size_t tasks, long first, long second, const std::function<bool(const CKormelandistavur&)>& right) {
    TrainingDriver driver(Form());
    driver.answerRight = right;
    QTimer::singleShot(0, [&] {
      driver.PlayUntil(tasks);
      driver.Stop();
    });
    ASSERT_EQ(ShowExerForm(first, second), 0);
  }

  testfiles::TempDir dir_;
  platform::ScopedMessageRecorder messages_;
  platform::ScopedWaveRecorder sounds_;
};
