// A stand-in exercise library for the host's tests: the module's C exports, a one-box settings
// panel, and a "run" that delivers a fixed record through the callback and then wipes its
// strings, as the real module resets its record once the callback returns. Before the record,
// one answer per task of it goes to the answer callback, when one is set.
// KV_FAKE_VARIANT_FakeInitFails: InitializeScriptForms reports failure.
// KV_FAKE_VARIANT_FakeNoExports: ShowExerForm and GetResultsString are missing.
// KV_FAKE_VARIANT_FakeSaysWhy: InitializeScriptForms reports failure, and GetStartFailure why.
#include <QCheckBox>
#include <QFrame>

#include <cstdlib>
#include <cstring>

#include "include/ScriptModule.h"

namespace {
QFrame* g_panel = nullptr;
TRN_RESULTS_CALLBACK g_callback = nullptr;
[[maybe_unused]] TRN_ANSWER_CALLBACK g_answerCallback = nullptr;
// Windows-1250: "żółw", the word of every answer; wiped after each answer's callback.
[[maybe_unused]] char g_word[8] = "";
bool g_ready = false;
// Windows-1250: "żółw".
[[maybe_unused]] char g_props[64] = "FakeCkBox=1; FakeOpis=\xbf\xf3\xb3w; ";
}  // namespace

extern "C" {

#ifdef KV_FAKE_VARIANT_FakeSaysWhy
// Windows-1250: "plik urywa się w pół wiersza (część 1, wiersz 4)".
__attribute__((visibility("default"))) const char* GetStartFailure(void) {
  return "plik urywa si\xea w p\xf3\xb3 wiersza (cz\xea\x9c\xe6 1, wiersz 4)";
}
#endif

__attribute__((visibility("default"))) int InitializeScriptForms(TApplication*, TScreen*) {
  g_panel = new QFrame();
  g_panel->setObjectName(QStringLiteral("Panel_Fake"));
  auto* box = new QCheckBox(QStringLiteral("pole"), g_panel);
  box->setObjectName(QStringLiteral("FakeCkBox"));
  g_ready = true;
#if defined(KV_FAKE_VARIANT_FakeInitFails) || defined(KV_FAKE_VARIANT_FakeSaysWhy)
  return -1;
#else
  return 0;
#endif
}

#ifndef KV_FAKE_VARIANT_FakeNoExports
__attribute__((visibility("default"))) int ShowExerForm(long first, long second) {
  if (!g_ready) return -1;
  std::strcpy(g_props, "FakeCkBox=1; FakeOpis=\xbf\xf3\xb3w; ");
  TRN_RESULTS r{};
  // Each run a day later and a little better, so that histories and the class view have a course.
  r.StartTime = 46000.5 + static_cast<double>(second);
  r.CzasPracy = 65.0 / 86400.0;
  r.PauseTime = 5.0 / 86400.0;
  r.HostParam1 = static_cast<int32_t>(first);
  r.HostParam2 = static_cast<int32_t>(second);
  r.LevelStart = 2;
  r.LevelStop = 3;
  r.Correct = 7;
  r.Incorrect = 2;
  r.Total = 9;
  r.TimeExp = 1;
  r.Pauses = 1;
  r.Corrections = 2;
  r.Score = 77.5f + 2.5f * static_cast<float>(second - 1);
  r.MinTime = 2;
  r.MaxTime = 9;
  r.AvgTime = 4.5f;
  r.Props = 2;
  r.Percent = 100.0;
  r.UsrBreak = 1;
  if (std::getenv("KV_FAKE_NO_TASKS") != nullptr) {
    // Closed before the first task: the record's reset values.
    r.LevelStart = 100;
    r.LevelStop = r.Correct = r.Incorrect = r.Total = r.TimeExp = r.Corrections = 0;
    r.Score = r.AvgTime = r.MaxTime = 0;
    r.MinTime = 60;
  }
  for (int32_t i = 0; i < r.Total && g_answerCallback != nullptr; ++i) {
    std::strcpy(g_word, "\xbf\xf3\xb3w");
    TRN_ANSWER a{};
    a.Size = sizeof a;
    a.Number = i + 1;
    a.Part = 1 + i % 2;
    a.Level = 3;
    a.Place = i + 1;
    a.TaskKey = 0x8000000000000001ULL + static_cast<uint64_t>(i);
    a.IsCorrect = i < r.Correct;
    a.RightWord = 3;
    a.Words[2] = 3;
    g_answerCallback(&a);
    std::memset(g_word, 'X', sizeof g_word - 1);
  }
  if (g_callback != nullptr) g_callback(&r);
  // The record is the module's: its strings are gone once the callback has returned.
  std::memset(g_props, 'X', sizeof g_props - 1);
  return 0;
}

__attribute__((visibility("default"))) const char* GetResultsString(uint32_t handle) {
  return handle == 2 ? g_props : handle == 3 ? g_word : "";
}

__attribute__((visibility("default"))) int SetAnswerCallback(TRN_ANSWER_CALLBACK callback) {
  g_answerCallback = callback;
  return 0;
}
#endif

__attribute__((visibility("default"))) void* GetExerFormAddress(void) { return nullptr; }
__attribute__((visibility("default"))) void* GetPropFormAddress(void) { return nullptr; }
__attribute__((visibility("default"))) void* GetPanelAddress(void) { return g_panel; }

__attribute__((visibility("default"))) void FinalizeScriptForms(void) {
  delete g_panel;
  g_panel = nullptr;
  g_ready = false;
}

__attribute__((visibility("default"))) void GetScriptInfo(SCRIPT_INIT* info) {
  if (info == nullptr) return;
  std::memset(info, 0, sizeof *info);
  std::strcpy(info->group, "Testy");
  // Windows-1250: "Próba".
  std::strcpy(info->title, "Pr\xf3" "ba");
  std::strcpy(info->name, "Fake");
}

__attribute__((visibility("default"))) int SetCallbackFunction(TRN_RESULTS_CALLBACK callback) {
  g_callback = callback;
  return 0;
}
}
